# Copies the program's private fonts from Debian's font packages into Font/
# beside the program, each with its licence. A font whose package is not
# installed is skipped: the program runs without it.
#   cmake -D DEST=<program folder>/Font -P CopyFonts.cmake
set(fonts
  "Simplified_Chinese.ttf|/usr/share/fonts/truetype/droid/DroidSansFallbackFull.ttf|fonts-droid-fallback"
  "Vorlenta-Regular.otf|/usr/share/fonts/opentype/cantarell/Cantarell-Regular.otf|fonts-cantarell"
  "NotoSansThai-Regular.ttf|/usr/share/fonts/truetype/noto/NotoSansThai-Regular.ttf|fonts-noto-core"
  # The collection holds the Traditional Chinese face among the others.
  "NotoSansCJKtc-Regular.otf|/usr/share/fonts/opentype/noto/NotoSansCJK-Regular.ttc|fonts-noto-cjk")
file(MAKE_DIRECTORY "${DEST}/licenses")
foreach(entry IN LISTS fonts)
  string(REPLACE "|" ";" parts "${entry}")
  list(GET parts 0 name)
  list(GET parts 1 source)
  list(GET parts 2 package)
  if(EXISTS "${source}")
    file(COPY_FILE "${source}" "${DEST}/${name}" ONLY_IF_DIFFERENT)
    if(EXISTS "/usr/share/doc/${package}/copyright")
      file(COPY_FILE "/usr/share/doc/${package}/copyright" "${DEST}/licenses/${package}.txt"
           ONLY_IF_DIFFERENT)
    endif()
  else()
    message(STATUS "font not installed, skipped: ${source}")
  endif()
endforeach()
