#pragma once

// Toolkit-internal: the widget behind a TableView. A scroll area whose viewport holds the
// cells' widgets; it turns pointer, keyboard and scrolling events into calls on its client
// (the table) and paints the table's background.

#include "platform/ui/controls/ScrollArea.h"

#include <QColor>

namespace quill {

class TableScrollArea : public ScrollArea {
public:
    class Client {
    public:
        virtual ~Client() = default;
        // Positions are in viewport (= table) coordinates.
        virtual void pointerPressed(QPointF position) = 0;
        virtual void pointerMoved(QPointF position) = 0;
        virtual void pointerReleased(QPointF position) = 0;
        // True when the key was used.
        virtual bool keyPressed(int key) = 0;
        virtual void contentScrolled() = 0;
        // The keyboard focus came to the table with Tab (or Shift+Tab).
        virtual void focusEnteredByKeyboard() = 0;
        virtual QColor backgroundColor() const = 0;
    };

    TableScrollArea();

    void setClient(Client* client) { client_ = client; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseMoveEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;
    void mouseDoubleClickEvent(QMouseEvent* event) override;
    void keyPressEvent(QKeyEvent* event) override;
    void focusInEvent(QFocusEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void scrollContentsBy(int dx, int dy) override;

private:
    Client* client_ = nullptr;
};

} // namespace quill
