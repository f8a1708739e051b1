#pragma once

#include <functional>
#include <string>

namespace omni {

// Interface texts by language key, in the language the user chose; the user
// interface implements it, core asks it and never holds a text of its own.
//
// Contract: Text() returns the key itself when the language has no such text;
// it is called on the user-interface thread.
class Translator {
public:
    virtual ~Translator() = default;
    virtual std::string Text(const std::string& key) const = 0;
};

// A translator made of a function (tests, and the window's language table).
class FunctionTranslator final : public Translator {
public:
    explicit FunctionTranslator(std::function<std::string(const std::string&)> text)
        : text_(std::move(text)) {}
    std::string Text(const std::string& key) const override { return text_ ? text_(key) : key; }

private:
    std::function<std::string(const std::string&)> text_;
};

// The text of `key` through `translator`, or the key without one.
inline std::string TextOf(const Translator* translator, const std::string& key) {
    return translator ? translator->Text(key) : key;
}

}  // namespace omni
