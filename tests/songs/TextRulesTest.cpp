// File extensions as the import reads them, and tag bytes as text.
#include <gtest/gtest.h>

#include <string>

#include "songs/FileExtension.h"
#include "songs/TagText.h"

namespace {

TEST(FileExtension, FollowsTheLastRealDot)
{
    struct Case {
        const char* Name;
        const char* Extension;
    };
    // A dot counts only inside the last path part and not as its first character. A space, slash
    // or backslash after the dot, or nothing at all, also gives no extension. Case is kept, as
    // "OGG" shows.
    for (const Case& c :
         {Case{"song.mp3", "mp3"}, Case{"a.b.OGG", "OGG"}, Case{"/x/y.z/song", ""},
          Case{"noext", ""}, Case{".hidden", ""}, Case{"/dir/.mp3", ""}, Case{"a.mp 3", ""},
          Case{"a.", ""}, Case{"dir.d\\x", ""}, Case{"/music/it's.wav", "wav"}}) {
        EXPECT_EQ(FileExtension(c.Name), c.Extension) << c.Name;
    }
    // The two bytes after "MP3" are a capital E with an acute accent in UTF-8. They stay as they
    // are, since only ASCII letters are lowered.
    EXPECT_EQ(LowerAscii("MP3\xC3\x89"), "mp3\xC3\x89");
}

TEST(TagText, ReadsUtf8AsItIsAndOtherBytesAsLatin1)
{
    struct Case {
        std::string Field;
        std::string Text;
    };
    // The length 9 takes in the zero byte, where the text must end. The lone E9 before it isn't
    // valid UTF-8, so it is read as Latin-1 and becomes C3 A9.
    for (const Case& c : {Case{std::string("Caf\xE9\0junk", 9), "Caf\xC3\xA9"},
                          Case{"\xC3\xA9t\xC3\xA9", "\xC3\xA9t\xC3\xA9"}, Case{"pad   ", "pad   "},
                          Case{"\xC0\xAF", "\xC3\x80\xC2\xAF"},              // overlong: not UTF-8
                          Case{"\xED\xA0\x80", "\xC3\xAD\xC2\xA0\xC2\x80"},  // surrogate
                          Case{std::string(30, 'x'), std::string(30, 'x')}}) {
        EXPECT_EQ(TagFieldText(c.Field.data(), c.Field.size()), c.Text);
    }
    EXPECT_TRUE(IsValidUtf8("\xF0\x9F\x8E\xB5 notes"));
    // A four-byte character with its last byte cut off.
    EXPECT_FALSE(IsValidUtf8("\xF0\x9F\x8E"));
    // F5 would begin a code point above U+10FFFF, the highest there is.
    EXPECT_FALSE(IsValidUtf8("\xF5\x80\x80\x80"));
}

// A UTF-8 text written into a 30-byte field by a tagger that cut bytes, not
// characters: the half character at the end goes, the rest stays UTF-8.
TEST(TagText, AFullFieldWithItsLastCharacterCutStaysUtf8)
{
    struct Case {
        std::string Field;  // always the whole 30 bytes of the field
        std::string Text;
    };
    const std::string a27(27, 'a'), a28(28, 'a'), a29(29, 'a');
    for (const Case& c : {
             Case{a27 + "\xC3\xA9" + "\xC3", a27 + "\xC3\xA9"},  // é, then half of another
             Case{a28 + "\xE3\x81", a28},                        // two of three bytes
             Case{a27 + "\xF0\x9F\x8E", a27},                    // three of four bytes
             // plain ASCII and one high byte: an ISO-8859-1 letter, kept
             Case{a29 + "\xE9", a29 + "\xC3\xA9"},
         }) {
        ASSERT_EQ(c.Field.size(), 30u);
        EXPECT_EQ(TagFieldText(c.Field.data(), 30), c.Text);
    }
    // Ended by a zero before the field's end: nothing was cut, so the bytes
    // that are not UTF-8 make it ISO-8859-1.
    const std::string ended = std::string(20, 'a') + "\xC3\xA9\xC3" + std::string(7, '\0');
    EXPECT_EQ(TagFieldText(ended.data(), 30), std::string(20, 'a') + "\xC3\x83\xC2\xA9\xC3\x83");
}

}  // namespace
