// The last texts the playing display built, with what they were built
// from: the tick compares a hundred times a second, but the name changes
// with the song and the readout once a second, so the texts are built only
// then. Each label is still compared with what it shows now. Kept in the
// state (GlobalState::PlayingTexts), so that each state starts afresh.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include <QString>

#include "playback/PlayTimeText.h"

struct PlayingTexts {
    std::string fileName;
    QString activity = QStringLiteral("Song: ");
    int32_t position = 0;
    int32_t length = 0;
    QString playTime = PlayTimeText(0, 0);
    // The playing stream's length as the engine gave it last: its whole
    // seconds are worked out again only when that answer changes.
    uint32_t lengthStream = 0;
    uint64_t lengthBytes = 0;

    const QString& Activity(std::string_view name)
    {
        if (name != fileName) {
            fileName = name;
            activity = QStringLiteral("Song: ") +
                       QString::fromUtf8(name.data(), static_cast<qsizetype>(name.size()));
        }
        return activity;
    }
    const QString& PlayTime(int32_t positionSeconds, int32_t lengthSeconds)
    {
        if (positionSeconds != position || lengthSeconds != length) {
            position = positionSeconds;
            length = lengthSeconds;
            playTime = PlayTimeText(position, length);
        }
        return playTime;
    }
    // Whether `bytes` is news for `stream`; remembered for the next call.
    bool LengthChanged(uint32_t stream, uint64_t bytes)
    {
        if (stream == lengthStream && bytes == lengthBytes)
            return false;
        lengthStream = stream;
        lengthBytes = bytes;
        return true;
    }
};
