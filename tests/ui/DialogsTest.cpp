// The real message box: what it shows for the program's texts.
#include <gtest/gtest.h>

#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "ui/QtDialogs.h"

namespace {

struct Shown {
    QString Title, Text;
    Qt::TextFormat Format = Qt::AutoText;
};

// Shows the box as the program does and reads it while it is open.
Shown ShowAndRead(const QString& title, const QString& text)
{
    Shown shown;
    QTimer::singleShot(0, [&shown] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        shown = {box->windowTitle(), box->text(), box->textFormat()};
        box->accept();
    });
    QtDialogs().ShowMessage(title, text);
    return shown;
}

}  // namespace

TEST(MessageBox, ShowsTheProgramsTextsAsTheyAreMeant)
{
    struct Case {
        QString Title, Text, ShownTitle, ShownText;
    };
    const Case cases[] = {
        // An empty title looks empty, not like the program's name.
        {"", "Tornalux  - 1.0 Already started", " ", "Tornalux  - 1.0 Already started"},
        // Line feed and carriage return make one line break.
        {"Tornalux  - 1.0", "Song Titel: A\n\rArtist: B\n\rAlbum: ", "Tornalux  - 1.0",
         "Song Titel: A\nArtist: B\nAlbum: "},
        // Tag texts are shown as written, never read as markup.
        {"Tornalux  - 1.0", "Song Titel: <b>bold</b>", "Tornalux  - 1.0",
         "Song Titel: <b>bold</b>"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.Text.toStdString());
        const Shown shown = ShowAndRead(c.Title, c.Text);
        EXPECT_EQ(shown.Title, c.ShownTitle);
        EXPECT_EQ(shown.Text, c.ShownText);
        EXPECT_EQ(shown.Format, Qt::PlainText);
    }
}
