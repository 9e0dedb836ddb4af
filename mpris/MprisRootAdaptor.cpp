/*
 * Answers the bus's root interface: name and desktop entry are fixed texts, Raise acts on the
 * window through the service, and Quit only queues an event.
 */
#include "mpris/MprisRootAdaptor.h"

#include "core/ProductNames.h"
#include "mpris/MprisService.h"

MprisRootAdaptor::MprisRootAdaptor(MprisService* service)
    : QDBusAbstractAdaptor(service), service_(service)
{
}

QString MprisRootAdaptor::identity() const
{
    return QStringLiteral("Tornalux");
}

QString MprisRootAdaptor::desktopEntry() const
{
    return QString::fromUtf8(ApplicationId);
}

void MprisRootAdaptor::Raise()
{
    service_->Raise();
}

void MprisRootAdaptor::Quit()
{
    service_->Quit();
}
