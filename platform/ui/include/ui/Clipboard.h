#pragma once
// ui::Clipboard: the text clipboard. In memory unless a backend connects it to the desktop's.

#include <functional>
#include <string>

namespace ui {

class Clipboard {
public:
    static Clipboard& general();
    std::string string() const { return reader_ ? reader_() : text_; }
    void setString(const std::string& s) {
        text_ = s;
        if (writer_) writer_(s);
    }
    // A backend with a desktop clipboard installs these; null functions go back to memory.
    void connect(std::function<std::string()> reader, std::function<void(const std::string&)> writer) {
        reader_ = std::move(reader);
        writer_ = std::move(writer);
    }

private:
    std::string text_;
    std::function<std::string()> reader_;
    std::function<void(const std::string&)> writer_;
};

}  // namespace ui
