// Tornalux: a desktop music library manager and player.
#include "app/Startup.h"

int main()
{
    return RunTornalux();
}
