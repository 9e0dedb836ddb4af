// Text and rounding of the play-time readout.
#include "playback/PlayTimeText.h"

#include <cmath>
#include <limits>

QString ClockText(int32_t seconds)
{
    const int32_t hours = seconds / 3600 % 24;
    const int32_t minutes = seconds / 60 % 60;
    return QString::number(hours) + QLatin1Char(':') + QString::number(minutes) + QLatin1Char(':') +
           QString::number(seconds % 60);
}

QString PlayTimeText(int32_t positionSeconds, int32_t lengthSeconds)
{
    return QStringLiteral("PlayTime:") + ClockText(positionSeconds) +
           QStringLiteral(" | Total PlayTime:") + ClockText(lengthSeconds);
}

int32_t RoundToWholeSeconds(double seconds)
{
    // Banker's rounding, independent of the current floating-point mode.
    const double rounded = std::round(seconds);
    double nearest = rounded;
    if (std::fabs(seconds - std::trunc(seconds)) == 0.5)
        nearest = 2.0 * std::round(seconds / 2.0);
    // The engine's answer is a plain double: keep the conversion defined.
    if (!std::isfinite(nearest) || nearest < std::numeric_limits<int32_t>::min() ||
        nearest > std::numeric_limits<int32_t>::max())
        return 0;
    return static_cast<int32_t>(nearest);
}
