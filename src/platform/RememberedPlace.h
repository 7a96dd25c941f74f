#pragma once
// Where a window reopens for as long as the program runs: its left and top edge in whole twips,
// taken when it closes (0 until then). Nothing is written to a file.
#include <cstdint>

class QWidget;

namespace platform {

class RememberedPlace
{
public:
    // Takes the window's place, held within the 16-bit range the twips are kept in.
    void remember(const QWidget *window);
    // Puts the window at the remembered place.
    void restore(QWidget *window) const;
    int left() const { return left_; }
    int top() const { return top_; }

private:
    std::int16_t left_ = 0;
    std::int16_t top_ = 0;
};

} // namespace platform
