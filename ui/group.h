/// A view made of other views. It owns them, stacks them, keeps one of them current and passes events on.
/// Tab order is the order of insertion, and the first selectable view inserted has the focus.
#pragma once

#include "ui/view.h"

#include <memory>
#include <vector>

class TBufListEntry;

class TGroup : public TView {
public:
    enum class Phase { Focused, PreProcess, PostProcess };

    explicit TGroup(const TRect& bounds);
    ~TGroup() override;

    TView* current = nullptr;
    Phase phase = Phase::Focused;

    /// Puts the view in front of the others; a window gets the focus. Null is ignored.
    template <class T>
    T* insert(std::unique_ptr<T> view)
    {
        T* const inserted = view.get();
        if (inserted)
            attach(*inserted, std::move(view));
        return inserted;
    }

    /// Makes and inserts a view: `dialog.emplace<TButton>({9, 4, 21, 6}, "~O~K", cmOK, bfDefault)`.
    template <class T, class... Arguments>
    T* emplace(const TRect& bounds, Arguments&&... arguments)
    {
        return insert(std::make_unique<T>(bounds, std::forward<Arguments>(arguments)...));
    }

    /// Gives the view back. Null, or a view that is not in the group, yields null; so for destroy().
    std::unique_ptr<TView> remove(TView* view);
    /// Removes, shuts down and deletes the view. While the group is passing on an event, which the view
    /// itself may be handling, the last two steps wait until that is over.
    void destroy(TView* view);
    /// The same for a view that is certainly still running: it goes after the group's next event at the
    /// latest.
    void destroyLater(TView* view);

    /// Shows a group that the caller keeps, runs it until it is ended, and gives the command that did so.
    uint16_t execView(TGroup& modal);
    /// The event loop of a modal group.
    uint16_t execute();
    void endModal(uint16_t command) override;

    /// The views from back to front.
    std::span<TView* const> subViews() const { return views; }
    bool contains(const TView* view) const;
    /// The frontmost visible view at a place on the screen.
    TView* viewAt(TPoint global) const;

    /// Calls `action` for each view in the order of insertion. It may insert, remove and raise views.
    template <class Action>
    void forEach(Action action)
    {
        const uint64_t last = insertions;
        for (uint64_t done = 0; TView* view = insertedAfter(done);) {
            done = view->serial;
            if (done > last)
                break;
            action(*view);
        }
    }

    /// Moves the focus as Tab does, or as Shift-Tab does.
    void selectNext(bool forwards = true);
    /// Has every view inside drawn again.
    void redraw();

    void handleEvent(TEvent& event) override;
    void setState(uint16_t flag, bool enable) override;
    void changeBounds(const TRect& bounds) override;
    bool valid(uint16_t command) override;

protected:
    /// Brings the canvas up to date. Does nothing when it is.
    void paintChanges(const Canvas& target);
    /// Shuts down and deletes all views, the newest first.
    void destroyAll();

private:
    friend class TView;

    void attach(TView& view, std::unique_ptr<TView> ownership);
    void bringToFront(TView& view);
    void setCurrent(TView* view);
    void resetCurrent();
    TView* insertedAfter(uint64_t serial) const;
    void dispatch(TEvent& event);
    void deleteDoomed();

    void paint(const Canvas& target, bool overdrawn) override;
    void paintViews(const Canvas& target, bool all);

    std::vector<TView*> views;
    std::vector<TView*> bySerial; ///< The same views in the order of insertion.
    std::vector<std::unique_ptr<TView>> owned;
    std::vector<std::unique_ptr<TView>> doomed;
    TBufListEntry* buffer = nullptr;
    uint64_t insertions = 0;
    int dispatchDepth = 0;
    uint16_t endState = 0;
};
