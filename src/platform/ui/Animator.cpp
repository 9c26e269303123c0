#include "platform/ui/Animator.h"

#include "platform/ui/View.h"

#include <QEasingCurve>
#include <QPointer>
#include <QVariantAnimation>

namespace quill {

void Animator::run(QObject* owner, int milliseconds, std::function<void(double)> step,
                   std::function<void()> done)
{
    if (!View::areAnimationsEnabled() || milliseconds <= 0 || !owner) {
        if (step)
            step(1.0);
        if (done)
            done();
        return;
    }
    // No parent: the closures (which may hold the last reference to a view) are released by
    // a deferred delete from the event loop, never from inside the owner's destruction.
    auto* animation = new QVariantAnimation;
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QPointer<QVariantAnimation> guard = animation;
    QObject::connect(owner, &QObject::destroyed, animation, [guard] {
        if (guard) {
            guard->disconnect();
            guard->stop();
            guard->deleteLater();
        }
    });
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step](const QVariant& v) {
                         if (step)
                             step(v.toDouble());
                     });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [guard, done] {
        if (done)
            done();
        if (guard)
            guard->deleteLater();
    });
    animation->start();
}

} // namespace quill
