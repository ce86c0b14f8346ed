// The shared recently-used list: added, replaced, others' entries kept, and a
// list that does not parse left alone.
#include <gtest/gtest.h>

#include <QFile>
#include <QXmlStreamReader>

#include "core/AtomicFile.h"
#include "platform/RecentDocuments.h"
#include "support/TestData.h"

namespace {

QStringList hrefs(const std::filesystem::path& file) {
    QFile f(QString::fromStdString(file.string()));
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    QXmlStreamReader r(&f);
    QStringList out;
    while (!r.atEnd())
        if (r.readNext() == QXmlStreamReader::StartElement && r.name() == QLatin1String("bookmark"))
            out << r.attributes().value(QLatin1String("href")).toString();
    EXPECT_FALSE(r.hasError());
    return out;
}

TEST(RecentDocuments, AddsReplacesAndKeepsOthers) {
    qftest::TempDir dir;
    const auto file = dir / "recently-used.xbel";
    qf::writeFileAtomically(file, R"(<?xml version="1.0" encoding="UTF-8"?>
<xbel version="1.0" xmlns:bookmark="http://www.freedesktop.org/standards/desktop-bookmarks" xmlns:mime="http://www.freedesktop.org/standards/shared-mime-info">
  <bookmark href="file:///home/x/other.txt" added="2020-01-01T00:00:00Z" modified="2020-01-01T00:00:00Z" visited="2020-01-01T00:00:00Z">
    <info><metadata owner="http://freedesktop.org"><mime:mime-type type="text/plain"/>
      <bookmark:applications><bookmark:application name="gedit" exec="'gedit %u'" modified="2020-01-01T00:00:00Z" count="1"/></bookmark:applications>
    </metadata></info>
  </bookmark>
</xbel>)");
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/Tiệc cưới.qfproj"), QStringLiteral("application/x-quillframe-project"), file));
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/Tiệc cưới.qfproj"), QStringLiteral("application/x-quillframe-project"), file));
    const QStringList list = hrefs(file);
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list[0], QStringLiteral("file:///home/x/other.txt"));
    EXPECT_EQ(list[1], QStringLiteral("file:///tmp/Ti%E1%BB%87c%20c%C6%B0%E1%BB%9Bi.qfproj"));
    const std::string text = qf::readFile(file);
    EXPECT_NE(text.find("gedit"), std::string::npos) << "other programs' entries are written back";
    EXPECT_NE(text.find("xmlns:bookmark"), std::string::npos);
}

TEST(RecentDocuments, CreatesTheListAndLeavesABrokenOneAlone) {
    qftest::TempDir dir;
    const auto fresh = dir / "new" / "recently-used.xbel";
    ASSERT_TRUE(qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("application/x-quillframe-project"), fresh));
    EXPECT_EQ(hrefs(fresh), QStringList{QStringLiteral("file:///tmp/a.qfproj")});

    const auto broken = dir / "broken.xbel";
    const std::string junk = "<xbel><bookmark href='x'>";
    qf::writeFileAtomically(broken, junk);
    EXPECT_FALSE(qf::recent::add(QStringLiteral("/tmp/a.qfproj"), QStringLiteral("x/y"), broken));
    EXPECT_EQ(qf::readFile(broken), junk);
}

}  // namespace
