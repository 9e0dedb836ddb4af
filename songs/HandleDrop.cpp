/*
 * An empty handler: it neither reads nor changes state or event.
 */
#include "songs/HandleDrop.h"

void HandleDrop(GlobalState&, const Event&) {}
