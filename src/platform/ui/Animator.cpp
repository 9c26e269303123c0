#include "platform/ui/Animator.h"

#include "platform/ui/View.h"

#include <QEasingCurve>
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
    auto* animation = new QVariantAnimation(owner);
    animation->setStartValue(0.0);
    animation->setEndValue(1.0);
    animation->setDuration(milliseconds);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    QObject::connect(animation, &QVariantAnimation::valueChanged, animation,
                     [step](const QVariant& v) {
                         if (step)
                             step(v.toDouble());
                     });
    QObject::connect(animation, &QVariantAnimation::finished, animation, [done]() {
        if (done)
            done();
    });
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

} // namespace quill
