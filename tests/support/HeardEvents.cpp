/*
 * Switches accessibility on or off through the platform plugin's own object where there is one,
 * and otherwise through QAccessible directly.
 */
#include "tests/support/HeardEvents.h"

#include <QtGui/private/qguiapplication_p.h>
#include <qpa/qplatformaccessibility.h>
#include <qpa/qplatformintegration.h>

void SetReaderListening(bool listening)
{
    if (QPlatformIntegration* platform = QGuiApplicationPrivate::platformIntegration())
        if (QPlatformAccessibility* accessibility = platform->accessibility()) {
            accessibility->setActive(listening);
            return;
        }
    QAccessible::setActive(listening);
}
