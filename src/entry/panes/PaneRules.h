#pragma once
// The arithmetic of the entry window's movable parts, in twips and without widgets: the two lists
// around the splitter of the list pane, how far the splitter follows the mouse, where a dropped
// floating card toolbar goes, and how the edit-stop sign is kept on the card.

namespace entry::panes {

// --- the splitter between the data list and the search list ---

// The splitter follows a pointer at pane height `pointer` only below 250 twips under the data
// list's top and above the pane's bottom (the limits are not scaled).
bool splitterFollows(double pointer, double dataListTop, double paneHeight);

// The height a list takes when asked for `requested`: its frame and the whole lines that fit.
double wholeLinesHeight(double requested, double lineHeight, double frame);

struct ListPaneInput
{
    double splitterTop = 0;
    double dataListTop = 0;
    double lineHeight = 0;       // one line of the data list
    double listFrame = 0;        // the data list's frame, top and bottom together
    double captionHeight = 0;    // the search list's caption
    double paneHeight = 0;       // FraDataList
    double searchListHeight = 0; // kept when the pane leaves no room below the search list
    float scale = 1.0f;          // EntryScreenScale
};

struct ListPanePlaces
{
    double dataListHeight = 0;
    double splitterTop = 0;
    double captionTop = 0; // the search list's caption and its close button
    double counterTop = 0;
    double searchListTop = 0;
    double searchListHeight = 0;
};

// LayoutListPanes: the data list ends 70 × s above the splitter, shows whole lines, and the
// splitter moves up to 70 × s below the last of them; the search list's caption, counter and list
// follow the splitter; the search list reaches down to 100 × s above the pane's bottom unless its
// top lies within 300 × s of it.
ListPanePlaces layoutListPanes(const ListPaneInput &in);

// --- the floating card toolbar ---

struct Box
{
    double left = 0;
    double top = 0;
    double width = 0;
    double height = 0;
};

struct WindowFrame
{
    double toolbarHeight = 0; // Toolbar1
    double captionHeight = 0; // the floating panel's caption strip lblMenuBar
    double cardFrameLeft = 0; // 0 while the list pane is hidden
    double listPaneWidth = 0; // FraDataList
    double width = 0;         // the window's inside
    double height = 0;
    double statusBarHeight = 0;
};

struct Snapped
{
    double left = 0;
    double top = 0;
    bool docked = false; // snapped under the main toolbar
};

// SnapFloatingToolbar: a panel dropped with its top within the main toolbar's band goes under it,
// its caption strip behind the main toolbar, at the card frame's left edge; then at least 600
// twips of it stay inside the window's left edge, its left edge 500 twips inside the right edge,
// and its bottom above the status bar.
Snapped snapFloatingToolbar(const Box &panel, const WindowFrame &window);

// --- the edit-stop sign on the card ---

// Where the sign dragged to `sign` stays on the card frame: at least 600 twips of it right of
// the frame's left edge, its left edge 500 twips inside the right edge, its top not above the
// frame's top less its height and 50, its bottom 60 twips above the frame's bottom.
Box holdOnCard(const Box &sign, const Box &cardFrame);

} // namespace entry::panes
