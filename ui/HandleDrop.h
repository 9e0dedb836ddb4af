// Drag and drop: a library row dragged out, a library row dropped on the
// playlist, files and folders dropped on the library.
#pragma once

struct Event;
struct WindowState;

// Acts on DragStart gadget events from the library view and on drop events.
void HandleDrop(WindowState& state, const Event& event);
