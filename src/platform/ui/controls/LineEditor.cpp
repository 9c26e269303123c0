/*
 * Passes a Qt line edit's edits, Return presses and focus changes to its owner's handlers, and
 * lets the owner take a key press before the edit sees it. Keys sent from code are delivered as
 * ordinary Qt events, so they meet the same filter and raise the same signals as the keyboard's.
 */
#include "platform/ui/controls/LineEditor.h"

#include "platform/ui/Style.h"

#include <QCoreApplication>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QToolButton>

namespace quill {

LineEditor::LineEditor(QWidget* parent, Handlers handlers) : QLineEdit(parent), handlers_(std::move(handlers))
{
    setFrame(false);
    setClearButtonEnabled(true);
    // Qt's clear button has no name of its own: assistive tools would meet a nameless button.
    for (auto* button : findChildren<QToolButton*>())
        button->setAccessibleName(QStringLiteral("Clear text"));
    setAttribute(Qt::WA_MacShowFocusRect, false);
    QPalette pal = palette();
    pal.setColor(QPalette::Base, Qt::transparent);
    setPalette(pal);
    setFont(Style::font(17));
    // textEdited stays silent on setText(), unlike textChanged.
    QObject::connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (handlers_.edited)
            handlers_.edited(text);
    });
    QObject::connect(this, &QLineEdit::returnPressed, this, [this] {
        if (handlers_.returned)
            handlers_.returned();
    });
}

bool LineEditor::sendKey(int key, const QString& text, Qt::KeyboardModifiers modifiers)
{
    QKeyEvent press(QEvent::KeyPress, key, modifiers, text);
    // sendEvent() delivers before it returns, so the event can live on the stack and its accepted
    // flag can be read afterwards.
    QCoreApplication::sendEvent(this, &press);
    QKeyEvent release(QEvent::KeyRelease, key, modifiers, text);
    QCoreApplication::sendEvent(this, &release);
    return press.isAccepted();
}

void LineEditor::typeText(const QString& text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A letter followed by an emoji is three UTF-16 units: the first pass sends one, the
        // second sends two and moves i past both. A high surrogate at the very end goes alone.
        const qsizetype n = text.at(i).isHighSurrogate() && i + 1 < text.size() ? 2 : 1;
        const QString one = text.mid(i, n);
        i += n - 1;
        sendKey(one == QStringLiteral(" ") ? int(Qt::Key_Space) : int(Qt::Key_unknown), one);
    }
}

void LineEditor::focusInEvent(QFocusEvent* event)
{
    QLineEdit::focusInEvent(event);
    if (handlers_.focused)
        handlers_.focused(true);
}

void LineEditor::focusOutEvent(QFocusEvent* event)
{
    QLineEdit::focusOutEvent(event);
    if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason
        && handlers_.focused)
        handlers_.focused(false);
}

void LineEditor::keyPressEvent(QKeyEvent* event)
{
    // A key the filter takes never reaches QLineEdit, so it neither edits the text nor raises a
    // signal.
    if (handlers_.keyFilter && handlers_.keyFilter(*event))
        return;
    QLineEdit::keyPressEvent(event);
}

} // namespace quill
