/*
 * Turns IpcMessage values into the line-based wire text and back. EncodeIpcMessage writes one
 * message per call. IpcDecoder collects bytes through Feed, and Next cuts whole messages off the
 * front of its buffer, leaving partial input in place for the next Feed. Once the decoder fails it
 * drops all further input and returns nothing, so a caller can drain Next and then check Failed()
 * once.
 */
#include "platform/ipc/IpcMessage.h"

#include <charconv>
#include <cstdio>

namespace omni {
namespace {

// Names are 1 to 256 bytes with no space, control byte or DEL, so each stays a single word on its
// line; bytes above 0x7F pass.
bool ValidName(std::string_view name) {
    if (name.empty() || name.size() > 256) return false;
    for (char c : name) {
        if (static_cast<unsigned char>(c) <= ' ' || c == 0x7F) return false;
    }
    return true;
}

template <typename T>
bool ParseNumber(std::string_view text, T& value) {
    if (text.empty()) return false;
    const char* end = text.data() + text.size();
    // The whole word must parse: "12x" leaves ptr short of end, and a value beyond T's range sets
    // ec, so both fail; an unsigned T also rejects a leading minus.
    auto [ptr, ec] = std::from_chars(text.data(), end, value);
    return ec == std::errc() && ptr == end;
}

std::vector<std::string_view> Split(std::string_view line) {
    std::vector<std::string_view> words;
    size_t i = 0;
    // Stops after eight words; a longer line then matches no command's word count and fails the
    // decoder.
    while (i < line.size() && words.size() < 8) {
        while (i < line.size() && line[i] == ' ')
            ++i;
        size_t j = i;
        while (j < line.size() && line[j] != ' ')
            ++j;
        if (j > i) words.push_back(line.substr(i, j - i));
        i = j;
    }
    return words;
}

}  // namespace

std::string EncodeIpcMessage(const IpcMessage& m) {
    switch (m.kind) {
        case IpcMessage::Kind::Message:
            return "MSG " + m.name + " " + std::to_string(m.wParam) + " " +
                   std::to_string(m.lParam) + "\n";
        case IpcMessage::Kind::CopyData: {
            std::string out = "COPYDATA " + std::to_string(m.dataKind) + " " +
                              std::to_string(m.data.size()) + "\n";
            out.append(reinterpret_cast<const char*>(m.data.data()), m.data.size());
            return out;
        }
        case IpcMessage::Kind::Hello:
            return "HELLO " + m.name + "\n";
    }
    return {};
}

void IpcDecoder::Feed(std::string_view bytes) {
    if (failed_) return;
    buffer_.append(bytes);
}

std::optional<IpcMessage> IpcDecoder::Next() {
    if (failed_) return std::nullopt;
    const size_t eol = buffer_.find('\n');
    // Without a newline, more than kMaxLine buffered bytes can no longer become a valid line.
    if (eol == std::string::npos) {
        if (buffer_.size() > kMaxLine) failed_ = true;
        return std::nullopt;
    }
    if (eol > kMaxLine) {
        failed_ = true;
        return std::nullopt;
    }
    std::string_view line(buffer_.data(), eol);
    if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
    const auto words = Split(line);
    IpcMessage m;
    size_t consumed = eol + 1;
    if (words.size() == 4 && words[0] == "MSG" && ValidName(words[1]) &&
        ParseNumber(words[2], m.wParam) && ParseNumber(words[3], m.lParam)) {
        m.kind = IpcMessage::Kind::Message;
        m.name = std::string(words[1]);
    } else if (words.size() == 2 && words[0] == "HELLO" && ValidName(words[1])) {
        m.kind = IpcMessage::Kind::Hello;
        m.name = std::string(words[1]);
    } else if (words.size() == 3 && words[0] == "COPYDATA") {
        size_t length = 0;
        if (!ParseNumber(words[1], m.dataKind) || !ParseNumber(words[2], length) ||
            length > kMaxPayload) {
            failed_ = true;
            return std::nullopt;
        }
        // The line stays in the buffer until the whole payload has arrived, and the next call
        // parses it again.
        if (buffer_.size() - consumed < length) return std::nullopt;  // wait for the payload
        m.kind = IpcMessage::Kind::CopyData;
        m.data.assign(buffer_.begin() + static_cast<std::ptrdiff_t>(consumed),
                      buffer_.begin() + static_cast<std::ptrdiff_t>(consumed + length));
        consumed += length;
    } else {
        failed_ = true;
        return std::nullopt;
    }
    buffer_.erase(0, consumed);
    return m;
}

}  // namespace omni
