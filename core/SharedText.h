// A text that records can share: the songs of one folder keep one copy of
// its path between them instead of one each (a library holds a path per
// song, and about ten songs per folder).
#pragma once

#include <memory>
#include <string>
#include <string_view>

class SharedText {
public:
    SharedText() = default;
    SharedText& operator=(std::string_view text)
    {
        Assign(text);
        return *this;
    }
    // Takes `text`, sharing `neighbour`'s copy when that is the same text.
    void AssignSharing(std::string_view text, const SharedText& neighbour)
    {
        if (neighbour.text_ && *neighbour.text_ == text)
            text_ = neighbour.text_;
        else
            Assign(text);
    }

    const std::string& Str() const { return text_ ? *text_ : Empty(); }
    operator std::string_view() const { return Str(); }
    bool operator==(std::string_view other) const { return Str() == other; }
    friend std::string operator+(const SharedText& text, std::string_view tail)
    {
        return std::string(text.Str()).append(tail);
    }

private:
    void Assign(std::string_view text)
    {
        if (text.empty())
            text_.reset();
        else
            text_ = std::make_shared<const std::string>(text);
    }
    static const std::string& Empty()
    {
        static const std::string empty;
        return empty;
    }

    std::shared_ptr<const std::string> text_;
};
