#pragma once

// Toolkit-internal: the bridge between toolkit objects and Qt. Include only from toolkit
// sources (src/platform/ui, src/platform/media), never from a public header.

#include "platform/ui/Geometry.h"

#include <QRect>
#include <QRectF>
#include <QString>

#include <string>

class QObject;
class QWidget;

namespace quill {

class View;

class Native {
public:
    Native() = delete;

    static QWidget* widget(const View& view);
    static QWidget* widget(const View* view) { return view ? widget(*view) : nullptr; }
    // The view a widget belongs to (the widget itself or its nearest ancestor that backs a
    // view), or nullptr.
    static View* owningView(const QObject* object);
    // The view this very widget backs, or nullptr.
    static View* view(const QObject* object);
    static void bind(QWidget* widget, View* view);

    // Points to whole Qt pixels (edges rounded) and back.
    static QRect rect(const Rect& r);
    static QRectF rectF(const Rect& r) { return QRectF(r.x(), r.y(), r.width(), r.height()); }
    static Rect fromQRect(const QRectF& r) { return {r.x(), r.y(), r.width(), r.height()}; }
    static QString string(const std::string& s) { return QString::fromStdString(s); }
    static std::string string(const QString& s) { return s.toStdString(); }

    // Sends a press and release at a point of a top-level widget to the widget the user
    // would hit there, as a real tap would. Returns the widget hit, or nullptr.
    static QWidget* tapAt(QWidget* topLevel, QPoint position);
    // Tells assistive technologies that a widget's name or value changed.
    static void accessibleNameChanged(QWidget* widget);
    static void accessibleStateChanged(QWidget* widget);
    // Installs the accessibility factory for the toolkit's self-painted widgets; needs the
    // application object, idempotent.
    static void installAccessibility();
};

} // namespace quill
