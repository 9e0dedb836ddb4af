// The status bar's volume and pan fields, as start-up writes them and the
// bars rewrite them.
#pragma once

#include <QString>

inline QString VolumeStatusText(int volume)
{
    return QStringLiteral("Volumen: %1").arg(volume);
}

inline QString PanStatusText(int pan)
{
    return QStringLiteral("Pan: %1").arg(pan);
}
