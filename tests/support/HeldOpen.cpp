#include "tests/support/HeldOpen.h"

#include <chrono>
#include <condition_variable>
#include <mutex>

#include "engine/OpenGate.h"

namespace {
// The gate is a plain function, so what it holds lives here; one at a time.
std::mutex Mutex;
std::condition_variable Changed;
std::string HeldPath;
bool ReachedGate = false;
std::thread::id Opener;
// Counts the holds and releases, so that an open held by one hold is let go
// by its release even when the next hold names the same file at once.
unsigned Generation = 0;

void Gate(const std::string& path)
{
    std::unique_lock lock(Mutex);
    if (HeldPath.empty() || path != HeldPath)
        return;
    ReachedGate = true;
    Opener = std::this_thread::get_id();
    Changed.notify_all();
    // Not for ever: an open on the play call's own thread would hang the test.
    const unsigned mine = Generation;
    Changed.wait_for(lock, std::chrono::seconds(5), [mine] { return Generation != mine; });
}
}  // namespace

HeldOpen::HeldOpen(const std::string& path)
{
    std::lock_guard lock(Mutex);
    HeldPath = path;
    ReachedGate = false;
    ++Generation;
    EngineSetOpenGate(&Gate);
}

HeldOpen::~HeldOpen()
{
    Release();
    EngineSetOpenGate(nullptr);
}

bool HeldOpen::Reached(std::thread::id* opener)
{
    std::unique_lock lock(Mutex);
    const bool reached =
        Changed.wait_for(lock, std::chrono::seconds(5), [] { return ReachedGate; });
    if (opener != nullptr)
        *opener = Opener;
    return reached;
}

void HeldOpen::Release()
{
    std::lock_guard lock(Mutex);
    HeldPath.clear();
    ++Generation;
    Changed.notify_all();
}
