// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "core/ClipboardItem.h"
#include "ui/common/RowNavigator.h"
#include "ui/common/ThemedBackgroundWidget.h"

#include <QRect>
#include <QTimer>
#include <QUuid>
#include <functional>
#include <optional>

class AppSettings;
class ClipboardStore;
class MenuBarItemDelegate;
class MenuBarPreviewPanelController;
class PopoverFooterButton;
class PopoverListView;
class QLabel;
class QLayout;
class QKeyEvent;
class QLineEdit;
class QStackedWidget;
class RecentItemsModel;

// The popover's content: the count line, the search field, the 100 newest
// items (or the empty state) and the footer buttons. A click on a row copies
// the item back and closes the popover; resting on a row previews it. Built
// once and kept; the search text stays from one opening to the next.
//
// The keyboard stays in the search field. One row is current: the newest at
// opening and after every search change, then the row the navigation keys or
// the pointer moved to. Enter chooses it, Alt+1 to Alt+9 choose the first nine
// rows, and Shift (with Enter or a click) or "Paste After Choosing" also
// pastes the item into the window in front once the popover is closed.
class MenuBarPopoverView : public ThemedBackgroundWidget
{
    Q_OBJECT

public:
    static constexpr QSize fixedSize{390, 540};
    static constexpr int hoverPreviewDelayMs = 1300;

    struct Callbacks
    {
        std::function<void()> onToggleMainWindow;
        std::function<void()> onClosePopover;
        std::function<void()> onOpenSettings;
        // After onClosePopover, when the chosen item is to be pasted.
        std::function<void()> onPasteIntoPreviousWindow;
    };

    MenuBarPopoverView(AppSettings& settings, ClipboardStore& store,
                       MenuBarPreviewPanelController& preview, Callbacks callbacks,
                       QWidget* parent = nullptr);
    ~MenuBarPopoverView() override;

    // Chooses the main-window button's title.
    void setMainWindowVisible(bool visible);

    // The hover preview: shows the item's card after the rest delay if the
    // pointer is still on its row; cancelling also lets a shown card close.
    void schedulePreview(const ClipboardItem& item, const std::optional<QRect>& rowFrame);
    void cancelPreview();
    void closePreviewImmediately();

    const RecentItemsModel& model() const { return *m_model; }
    QLineEdit* searchField() const { return m_searchField; }
    PopoverListView* listView() const { return m_list; }
    QLabel* countLabel() const { return m_countLabel; }
    QWidget* emptyState() const { return m_emptyState; }
    PopoverFooterButton* mainWindowButton() const { return m_mainWindowButton; }
    PopoverFooterButton* settingsButton() const { return m_settingsButton; }
    std::optional<QUuid> hoveredItemId() const { return m_hoveredItemId; }
    // RowNavigator::noRow when nothing is shown.
    int currentRow() const { return m_navigator.currentRow(); }
    bool isPreviewPending() const { return m_hoverPreviewTimer.isActive(); }

protected:
    void paintEvent(QPaintEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildHeader();
    QWidget* buildEmptyState();
    QLayout* buildFooter();
    void reload();
    void showRows(const std::optional<QUuid>& keepCurrent);
    void showFilteredItems();
    void restyle();
    void onRowHoverChanged(const QModelIndex& index, bool hovering);
    bool handleKey(const QKeyEvent& event);
    void moveCurrentRowByKeyboard();
    void showCurrentRow();
    std::optional<QUuid> currentItemId() const;
    int rowOf(const QUuid& id) const;
    void choose(int row, bool paste);
    void copy(const ClipboardItem& item, bool paste);
    void showPendingPreview();

    AppSettings& m_settings;
    ClipboardStore& m_store;
    MenuBarPreviewPanelController& m_preview;
    Callbacks m_callbacks;

    RecentItemsModel* m_model;
    MenuBarItemDelegate* m_delegate;
    QLabel* m_appIcon = nullptr;
    QLabel* m_countLabel = nullptr;
    QLineEdit* m_searchField = nullptr;
    QStackedWidget* m_stack = nullptr;
    PopoverListView* m_list = nullptr;
    QWidget* m_emptyState = nullptr;
    QLabel* m_emptyIcon = nullptr;
    QLabel* m_emptyDescription = nullptr;
    PopoverFooterButton* m_mainWindowButton = nullptr;
    PopoverFooterButton* m_settingsButton = nullptr;

    RowNavigator m_navigator;
    std::optional<QUuid> m_hoveredItemId;
    QTimer m_hoverPreviewTimer;
    struct PendingPreview
    {
        ClipboardItem item;
        std::optional<QRect> rowFrame;
    };
    std::optional<PendingPreview> m_pendingPreview;
};
