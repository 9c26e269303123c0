#pragma once

#include "platform/ui/View.h"

#include <cstdint>
#include <memory>

namespace quill {

class MoviePlayerController;

// The picture of a movie player, drawn by the engine's render API: with OpenGL where the
// display offers it (the renderer made when the view is first shown, rendering in its paint),
// otherwise with the engine's software renderer (always offscreen), made with the view (the
// engine with it) so that content opened before the view shows draws at once; its frames
// are rendered on a thread of their own and the paint only copies them (see
// SoftwareVideoRenderer). QUILL_VIDEO_RENDERER=opengl|software|none overrides the choice.
// Main thread only.
//
// The player must outlive the renderer: its owner calls detachFromPlayer() before the player
// goes (the view itself may live on in its superview a little longer).
class VideoView : public View {
public:
    enum class RenderMode { None, OpenGL, Software };

    explicit VideoView(MoviePlayerController& player);
    ~VideoView() override;

    RenderMode renderMode() const;
    // True once a picture was drawn.
    bool hasPicture() const;
    // How many frames the engine announced were drawn so far (redraws of the same frame
    // excluded): the first one after new content opened is its first decoded frame.
    std::uint64_t framesDrawn() const;
    // Frees the renderer (with its context current) and stops drawing for good.
    void detachFromPlayer();

    struct Impl;

private:
    explicit VideoView(std::shared_ptr<Impl> impl);
    std::shared_ptr<Impl> v;
};

} // namespace quill
