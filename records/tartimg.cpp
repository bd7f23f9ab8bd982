/*
 * Runs image effects on the picture a widget holds. Each ai_ method wraps one lx::artimg function
 * in a lambda and hands it to apply, which takes the current picture, lets the lambda change it
 * and sets the result back. The work is synchronous, so the new picture has been set by the time
 * the method returns. Effects build on one another: the next call starts from the last result, and
 * a caller that wants to go back must have kept a copy of the picture beforehand.
 */
#include "records/tartimg.h"

namespace lx::records {

namespace ai = lx::artimg;

// random_ is filled here and not reassigned anywhere in the class, so the effects dereference it
// without a null check.
TArtImg::TArtImg(QWidget* parent) : PictureHolder(parent), random_(std::make_unique<ai::DefaultRandom>()) {}

// The template can be defined in this source file because it is private and only the methods below
// instantiate it.
template <class F>
void TArtImg::apply(F&& f) {
    // QImage shares its pixels until one copy is written to, so the effect changes this local
    // image and not the one it was taken from.
    QImage img = picture();
    f(img);
    // Reached only when f returns normally: if an effect throws, the held picture is not replaced.
    setPicture(img);
}

// Capturing by reference is enough here and below, since apply calls the lambda before returning
// and does not store it.
void TArtImg::ai_ChangeRgb(int r, int g, int b) {
    apply([&](QImage& i) { ai::changeRgb(i, r, g, b); });
}
void TArtImg::ai_Brightness(int v) {
    apply([&](QImage& i) { ai::brightness(i, v); });
}
void TArtImg::ai_Contrast(int v) {
    apply([&](QImage& i) { ai::contrast(i, v); });
}
void TArtImg::ai_Saturation(int v) {
    apply([&](QImage& i) { ai::saturation(i, v); });
}
void TArtImg::ai_GrayScale() {
    apply([&](QImage& i) { ai::grayScale(i); });
}
void TArtImg::ai_Invert() {
    apply([&](QImage& i) { ai::invert(i); });
}
void TArtImg::ai_Posterize(int v) {
    apply([&](QImage& i) { ai::posterize(i, v); });
}
void TArtImg::ai_Solarize(int v) {
    apply([&](QImage& i) { ai::solarize(i, v); });
}
// Uses the control's own source, so repeated noise calls go on drawing from it instead of each
// starting a new one.
void TArtImg::ai_AddMonoNoise(int amount) {
    apply([&](QImage& i) { ai::addMonoNoise(i, amount, *random_); });
}
void TArtImg::ai_AddColorNoise(int amount) {
    apply([&](QImage& i) { ai::addColorNoise(i, amount, *random_); });
}
void TArtImg::ai_AntiAlias() {
    apply([&](QImage& i) { ai::antiAlias(i); });
}
void TArtImg::ai_HiPass() {
    apply([&](QImage& i) { ai::hiPass(i); });
}
void TArtImg::ai_Laplace() {
    apply([&](QImage& i) { ai::laplace(i); });
}
void TArtImg::ai_Sharpen() {
    apply([&](QImage& i) { ai::sharpen(i); });
}
void TArtImg::ai_Soften() {
    apply([&](QImage& i) { ai::soften(i); });
}
void TArtImg::ai_SoftenLess() {
    apply([&](QImage& i) { ai::softenLess(i); });
}
void TArtImg::ai_Blur() {
    apply([&](QImage& i) { ai::blur(i); });
}
void TArtImg::ai_EdgeEnhance() {
    apply([&](QImage& i) { ai::edgeEnhance(i); });
}
void TArtImg::ai_DraftOutlines() {
    apply([&](QImage& i) { ai::draftOutlines(i); });
}
void TArtImg::ai_FindEdges(int direction) {
    apply([&](QImage& i) { ai::findEdges(i, direction); });
}
void TArtImg::ai_CustomFilter(const lx::artimg::Kernel& k, int divisor) {
    apply([&](QImage& i) { ai::customFilter(i, k, divisor); });
}
void TArtImg::ai_GaussianBlur(int amount) {
    apply([&](QImage& i) { ai::gaussianBlur(i, amount); });
}
void TArtImg::ai_SplitBlur(int distance) {
    apply([&](QImage& i) { ai::splitBlur(i, distance); });
}
void TArtImg::ai_Emboss(int amount, int direction, bool colour) {
    apply([&](QImage& i) { ai::emboss(i, amount, direction, colour); });
}
// Direction comes before amount, the reverse of ai_Emboss. Both are ints, so a mix-up still
// compiles: a leading 3, 1 means direction 3 and amount 1 here, but amount 3 and direction 1
// there.
void TArtImg::ai_RuggedRustyEmboss(int direction, int amount, int roughness, bool tint) {
    apply([&](QImage& i) { ai::ruggedRustyEmboss(i, direction, amount, roughness, tint, *random_); });
}
void TArtImg::ai_TopographicalEmboss(int direction, bool colour, int amount, int precision) {
    apply([&](QImage& i) { ai::topographicalEmboss(i, direction, colour, amount, precision); });
}
void TArtImg::ai_Chalk() {
    apply([&](QImage& i) { ai::chalk(i); });
}
void TArtImg::ai_Mosaic(int size) {
    apply([&](QImage& i) { ai::mosaic(i, size); });
}
void TArtImg::ai_Spray(int amount) {
    apply([&](QImage& i) { ai::spray(i, amount, *random_); });
}
void TArtImg::ai_HorizontalMirror() {
    apply([&](QImage& i) { ai::horizontalMirror(i); });
}
void TArtImg::ai_VerticalMirror() {
    apply([&](QImage& i) { ai::verticalMirror(i); });
}
// Color needs no qualifier in these parameter lists because they follow TArtImg:: and are looked
// up in the class.
void TArtImg::ai_AddAlphaGradient(Color source, Color destination, int alpha, int shape) {
    apply([&](QImage& i) { ai::addAlphaGradient(i, source, destination, alpha, shape); });
}
void TArtImg::ai_Interlaced(Color colour, int line, int space, int alpha) {
    apply([&](QImage& i) { ai::interlaced(i, colour, line, space, alpha); });
}
void TArtImg::ai_AddSimpleFrame(int width, int alpha, Color colour, int shape) {
    apply([&](QImage& i) { ai::addSimpleFrame(i, width, alpha, colour, shape); });
}
void TArtImg::ai_AddGradientFrame(int width, int alpha, Color source, Color destination, int shape, bool feathering) {
    apply([&](QImage& i) { ai::addGradientFrame(i, width, alpha, source, destination, shape, feathering); });
}
void TArtImg::ai_AddArtisticFrame(int width, int alpha, int shape, int texture, bool feathering) {
    apply([&](QImage& i) { ai::addArtisticFrame(i, width, alpha, shape, texture, feathering, *random_); });
}
// The tile is a second image, only read here; the frame goes onto the local image from apply.
void TArtImg::ai_AddBitmapFrame(const QImage& tile, int width, int alpha, int shape, bool feathering) {
    apply([&](QImage& i) { ai::addBitmapFrame(i, tile, width, alpha, shape, feathering); });
}
void TArtImg::ai_PencilDrawing(int density, int inaccuracy) {
    apply([&](QImage& i) { ai::pencilDrawing(i, density, inaccuracy, *random_); });
}
void TArtImg::ai_MonoBrushDrawing(Color brush, Color background, int width, int density, int noise) {
    apply([&](QImage& i) { ai::monoBrushDrawing(i, brush, background, width, density, noise, *random_); });
}

}  // namespace lx::records
