// Behind a box the tick timer rests, and it wakes when the box is closed.
#include <gtest/gtest.h>

#include <algorithm>
#include <vector>

#include "app/DialogsWithTickAtRest.h"
#include "core/TickSwitch.h"

namespace {

// Notes what brought the tick while each box was open.
class SourceNotingDialogs : public Dialogs {
public:
    explicit SourceNotingDialogs(const TickSwitch& tick) : tick_(tick) {}
    void ShowMessage(const QString&, const QString&) override { seen.push_back(tick_.Source()); }
    QString AskText(const QString&, const QString&) override
    {
        seen.push_back(tick_.Source());
        return QStringLiteral("typed");
    }
    void BeginTextDrag(QObject*, const QString&) override { seen.push_back(tick_.Source()); }

    std::vector<TickSource> seen;

private:
    const TickSwitch& tick_;
};

TEST(DialogsWithTickAtRest, TheTimerRestsWhileABoxIsOpenAndWakesAfter)
{
    for (const TickSource before : {TickSource::Timer, TickSource::Sound, TickSource::NextEvent}) {
        TickSwitch tick;
        std::vector<TickSource> used;
        tick.Attach([&](TickSource source) { used.push_back(source); });
        if (before == TickSource::Sound)
            tick.RestUntilSound();
        else if (before == TickSource::NextEvent)
            tick.Rest();
        used.clear();

        SourceNotingDialogs shown(tick);
        DialogsWithTickAtRest dialogs(shown, tick);
        dialogs.ShowMessage("title", "text");
        EXPECT_EQ(tick.Source(), TickSource::Timer);
        EXPECT_EQ(dialogs.AskText("title", "prompt"), "typed");
        EXPECT_EQ(tick.Source(), TickSource::Timer);

        ASSERT_EQ(shown.seen.size(), 2u);
        EXPECT_EQ(shown.seen[0], TickSource::NextEvent);
        EXPECT_EQ(shown.seen[1], TickSource::NextEvent);
        // The window's timer was told each time, not only the switch.
        EXPECT_EQ(used.back(), TickSource::Timer);
        EXPECT_NE(std::find(used.begin(), used.end(), TickSource::NextEvent), used.end());
    }
}

}  // namespace
