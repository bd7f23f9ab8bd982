/*
 * Lets a form alter the picture in a widget by plain method calls, without fetching the image and
 * storing it again itself. The public ai_ methods all go through the private apply, so reading and
 * replacing the picture happens in one place.
 */
#pragma once
// TArtImg: a picture control whose ai_ methods apply one image effect (records/artimg) to its own
// picture and repaint it. The noise, spray, texture and drawing effects draw from one random source.

#include <memory>

#include "photos/picture/pictureholder.h"
#include "records/artimg/artimg.h"

namespace lx::records {

class TArtImg : public lx::picture::PictureHolder {
    Q_OBJECT
public:
    using Color = lx::artimg::Color;
    explicit TArtImg(QWidget* parent = nullptr);

    // The ai_ methods are ordinary members, not declared as slots: connect them by member pointer
    // or lambda, as the string-based SLOT() form would not find them.
    void ai_ChangeRgb(int r, int g, int b);
    void ai_Brightness(int v);
    void ai_Contrast(int v);
    void ai_Saturation(int v);
    void ai_GrayScale();
    void ai_Invert();
    void ai_Posterize(int v);
    void ai_Solarize(int v);
    void ai_AddMonoNoise(int amount);
    void ai_AddColorNoise(int amount);
    void ai_AntiAlias();
    void ai_HiPass();
    void ai_Laplace();
    void ai_Sharpen();
    void ai_Soften();
    void ai_SoftenLess();
    void ai_Blur();
    void ai_EdgeEnhance();
    void ai_DraftOutlines();
    void ai_FindEdges(int direction);
    void ai_CustomFilter(const lx::artimg::Kernel& k, int divisor);
    void ai_GaussianBlur(int amount);
    void ai_SplitBlur(int distance);
    void ai_Emboss(int amount, int direction, bool colour);
    void ai_RuggedRustyEmboss(int direction, int amount, int roughness, bool tint);
    void ai_TopographicalEmboss(int direction, bool colour, int amount, int precision);
    void ai_Chalk();
    void ai_Mosaic(int size);
    void ai_Spray(int amount);
    void ai_HorizontalMirror();
    void ai_VerticalMirror();
    void ai_AddAlphaGradient(Color source, Color destination, int alpha, int shape);
    void ai_Interlaced(Color colour, int line, int space, int alpha);
    // The four frame methods put width directly before alpha, both as int: 8, 50 is width 8 and
    // alpha 50, and swapped values would still compile.
    void ai_AddSimpleFrame(int width, int alpha, Color colour, int shape);
    void ai_AddGradientFrame(int width, int alpha, Color source, Color destination, int shape, bool feathering);
    void ai_AddArtisticFrame(int width, int alpha, int shape, int texture, bool feathering);
    void ai_AddBitmapFrame(const QImage& tile, int width, int alpha, int shape, bool feathering);
    void ai_PencilDrawing(int density, int inaccuracy);
    void ai_MonoBrushDrawing(Color brush, Color background, int width, int density, int noise);

private:
    // Takes a callable that accepts a QImage& and changes it in place; whatever it returns is
    // ignored.
    template <class F>
    void apply(F&& f);
    // Owned by this control alone and held through the base type, so the effects do not depend on
    // which source the constructor picks.
    std::unique_ptr<lx::artimg::RandomSource> random_;
};

}  // namespace lx::records
