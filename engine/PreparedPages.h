// Fresh memory made ready before it is used: the kernel fills in a range's
// pages in one call, where a first write to each page would cost a fault of
// its own (on a virtual machine about twice as much as the call's share).
#pragma once

// Fills in the whole pages within [first, last), which the caller alone
// uses. With `hugePages` it asks first for huge pages there, which the
// system may give on request. A kernel without the call (older than 5.14)
// gets one write per page instead.
void PreparePages(void* first, void* last, bool hugePages = false);
