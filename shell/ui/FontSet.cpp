/*
 * Builds and hands out the skin's fonts by numeric id, all in a single face. Build registers the
 * face substitutions once, then makes the default font and one font per row of the id table in the
 * chosen face. SetFace rebuilds them and, when a GUI application exists, makes the default the
 * application font and reapplies every widget's font. Widgets take a table font through their
 * fontid property via Apply; Get falls back to the default for ids not in the table.
 */
#include "shell/ui/FontSet.h"

#include <QApplication>
#include <QWidget>

namespace omni {

namespace {

struct FontRow {
    int id;
    int pixelSize;
    bool underline;
    bool bold;
};

constexpr FontRow kFonts[] = {
    {0, 15, false, false}, {1, 14, true, false},  {2, 18, false, false},  {3, 30, false, false},
    {4, 16, false, false}, {5, 20, false, false}, {6, 22, false, false},  {7, 14, false, false},
    {8, 12, false, false}, {9, 11, false, false}, {10, 10, false, false}, {11, 28, false, false},
    {50, 18, false, true},
};
// The size of the default font, used for widgets without fontid and for ids missing from the
// table.
constexpr int kDefaultPixelSize = 14;

// The faces the skin asks for, and what stands in for them on this machine.
struct FaceRow {
    const char* face;
    QStringList stand_ins;
};

const FaceRow kFaces[] = {
    {"汉仪菱心体简", {"Noto Sans CJK SC", "Noto Sans"}},
    {"Noto Sans CJK TC Regular", {"Noto Sans CJK TC", "Noto Sans CJK SC"}},
    {"Noto Sans Thai", {"Noto Sans Thai", "Noto Sans", "Noto Sans CJK SC"}},
    {"Verdana Unicode MS", {"Noto Sans", "DejaVu Sans", "Noto Sans CJK SC"}},
};

void RegisterStandIns() {
    // The static initializer runs the substitution loop only on the first call; later builds skip
    // it.
    static const bool done = [] {
        for (const FaceRow& row : kFaces)
            QFont::insertSubstitutions(row.face, row.stand_ins);
        return true;
    }();
    (void)done;
}

QFont MakeFont(const QString& face, int pixelSize, bool underline, bool bold) {
    QFont font(face);
    font.setPixelSize(pixelSize);
    font.setUnderline(underline);
    font.setBold(bold);
    font.setStyleStrategy(QFont::PreferAntialias);
    return font;
}

}  // namespace

FontSet::FontSet() {
    Build("Noto Sans CJK SC");
}

void FontSet::Build(const QString& face) {
    RegisterStandIns();
    face_ = face;
    default_ = MakeFont(face, kDefaultPixelSize, false, false);
    // Cleared before refilling, so the map holds exactly the table's ids for the current face.
    fonts_.clear();
    for (const FontRow& row : kFonts) {
        fonts_[row.id] = MakeFont(face, row.pixelSize, row.underline, row.bold);
    }
}

void FontSet::SetFace(const QString& face) {
    Build(face);
    // A QCoreApplication without widgets has no application font to set, so it only gets the
    // rebuilt fonts.
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
        QApplication::setFont(default_);
        ApplyToAll();
    }
}

QFont FontSet::Get(int id) const {
    auto it = fonts_.find(id);
    // An id not in the table, such as 12, yields the default 14 px font.
    return it == fonts_.end() ? default_ : it->second;
}

void FontSet::Apply(QWidget* widget) const {
    const QVariant id = widget->property("fontid");
    // A fontid that is not a number converts to 0 and so gets the 15 px font of id 0.
    if (id.isValid()) widget->setFont(Get(id.toInt()));
}

void FontSet::ApplyToAll() const {
    for (QWidget* widget : QApplication::allWidgets())
        Apply(widget);
}

}  // namespace omni
