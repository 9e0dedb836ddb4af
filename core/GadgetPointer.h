// A gadget as the gadgets table holds it: the widget itself for the window's
// code, and the same object through its seam (SongRows, LevelDisplay) for
// the Parts below the window, which never include the widget's header. It is
// set from a widget pointer where the widget's class is known (ui/, tests),
// so the two always name the same object.
#pragma once

#include <cstddef>

template <class Widget, class SeamType>
class GadgetPointer {
public:
    GadgetPointer() = default;
    GadgetPointer(std::nullptr_t) {}
    template <class Actual>
    GadgetPointer(Actual* widget) : widget_(widget), seam_(widget)
    {
    }

    Widget* operator->() const { return widget_; }
    Widget& operator*() const { return *widget_; }
    operator Widget*() const { return widget_; }
    // The gadget as the Parts below the window call it; nullptr while unset.
    SeamType* Seam() const { return seam_; }

private:
    Widget* widget_ = nullptr;
    SeamType* seam_ = nullptr;
};
