// The application id in the code and the files for the desktop in dist/ name
// the same thing: a launcher whose file name, icon or metainfo id differs
// from the id the running program announces is not matched to its window.
#include <gtest/gtest.h>

#include <QFile>
#include <QString>

#include <cstdlib>

#include "core/ProductNames.h"

namespace {

QString DistFile(const QString& suffix)
{
    const char* source = std::getenv("TORNALUX_SOURCE_DIR");
    return QString::fromUtf8(source ? source : ".") + "/dist/" + QString::fromUtf8(ApplicationId) +
           suffix;
}

QString ReadAll(const QString& path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return QString::fromUtf8(file.readAll());
}

TEST(ApplicationIdTest, DesktopEntryAndMetainfoAreNamedAfterIt)
{
    const QString id = QString::fromUtf8(ApplicationId);
    const QString entry = ReadAll(DistFile(".desktop"));
    ASSERT_FALSE(entry.isEmpty()) << DistFile(".desktop").toStdString();
    EXPECT_TRUE(entry.contains("\nIcon=" + id + "\n"));

    const QString metainfo = ReadAll(DistFile(".metainfo.xml"));
    ASSERT_FALSE(metainfo.isEmpty()) << DistFile(".metainfo.xml").toStdString();
    EXPECT_TRUE(metainfo.contains("<id>" + id + "</id>"));
    EXPECT_TRUE(metainfo.contains(">" + id + ".desktop</launchable>"));
}

}  // namespace
