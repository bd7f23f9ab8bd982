// The transition effect list: one line per style, in table order.
//
//   SLIDORA_EFFECT(style, Procedure, "Name", file)
//
// style     - the style number 1 ... 176 (table index + 1)
// Procedure - the C++ name of the effect procedure (declared in effect_procs.h)
// "Name"    - the name shown to users and matched by StyleName, exactly as users know it
// file      - the source file in slideshow/effects/ that holds the procedure
//             (blocks.cpp, shapes.cpp, strips.cpp, pixels.cpp)
//
// Styles 33 and 34 repeat the names of 18 and 25 but are procedures of their own: the vertical
// counterparts of 16 and 17, hence BuildUpFromBottom / BuildUpFromTop.
//
// No include guard: include it after defining SLIDORA_EFFECT.

#define SLIDORA_EFFECT_LIST                                                                                            \
    SLIDORA_EFFECT(1, ExpandFromRight, "Expand from right", blocks)                                                    \
    SLIDORA_EFFECT(2, ExpandFromLeft, "Expand from left", blocks)                                                      \
    SLIDORA_EFFECT(3, SlideInFromRight, "Slide in from right", blocks)                                                 \
    SLIDORA_EFFECT(4, SlideInFromLeft, "Slide in from left", blocks)                                                   \
    SLIDORA_EFFECT(5, RevealFromLeft, "Reveal from left", blocks)                                                      \
    SLIDORA_EFFECT(6, RevealFromRight, "Reveal from right", blocks)                                                    \
    SLIDORA_EFFECT(7, ExpandInFromRight, "Expand in from right", blocks)                                               \
    SLIDORA_EFFECT(8, ExpandInFromLeft, "Expand in from left", blocks)                                                 \
    SLIDORA_EFFECT(9, ExpandInToMiddle, "Expand in to middle", blocks)                                                 \
    SLIDORA_EFFECT(10, ExpandOutFromMiddle, "Expand out from middle", blocks)                                          \
    SLIDORA_EFFECT(11, RevealOutFromMiddle, "Reveal out from middle", blocks)                                          \
    SLIDORA_EFFECT(12, RevealInFromSides, "Reveal in from sides", blocks)                                              \
    SLIDORA_EFFECT(13, ExpandInFromSides, "Expand in from sides", blocks)                                              \
    SLIDORA_EFFECT(14, UnrollFromLeft, "Unroll from left", blocks)                                                     \
    SLIDORA_EFFECT(15, UnrollFromRight, "Unroll from right", blocks)                                                   \
    SLIDORA_EFFECT(16, BuildUpFromRight, "Build up from right", blocks)                                                \
    SLIDORA_EFFECT(17, BuildUpFromLeft, "Build up from left", blocks)                                                  \
    SLIDORA_EFFECT(18, ExpandFromBottom, "Expand from bottom", blocks)                                                 \
    SLIDORA_EFFECT(19, ExpandFromTop, "Expand from top", blocks)                                                       \
    SLIDORA_EFFECT(20, SlideInFromBottom, "Slide in from bottom", blocks)                                              \
    SLIDORA_EFFECT(21, SlideInFromTop, "Slide in from top", blocks)                                                    \
    SLIDORA_EFFECT(22, RevealFromTop, "Reveal from top", blocks)                                                       \
    SLIDORA_EFFECT(23, RevealFromBottom, "Reveal from bottom", blocks)                                                 \
    SLIDORA_EFFECT(24, ExpandInFromBottom, "Expand in from bottom", blocks)                                            \
    SLIDORA_EFFECT(25, ExpandInFromTop, "Expand in from top", blocks)                                                  \
    SLIDORA_EFFECT(26, ExpandInToMiddleHorizontal, "Expand in to middle (horizontal)", blocks)                         \
    SLIDORA_EFFECT(27, ExpandOutFromMiddleHorizontal, "Expand out from middle (horizontal)", blocks)                   \
    SLIDORA_EFFECT(28, RevealFromMiddleHorizontal, "Reveal from middle (horizontal)", blocks)                          \
    SLIDORA_EFFECT(29, SlideInFromTopAndBottom, "Slide in from top and bottom", blocks)                                \
    SLIDORA_EFFECT(30, ExpandInFromTopAndBottom, "Expand in from top and bottom", blocks)                              \
    SLIDORA_EFFECT(31, UnrollFromTop, "Unroll from top", blocks)                                                       \
    SLIDORA_EFFECT(32, UnrollFromBottom, "Unroll from bottom", blocks)                                                 \
    SLIDORA_EFFECT(33, BuildUpFromBottom, "Expand from bottom", blocks)                                                \
    SLIDORA_EFFECT(34, BuildUpFromTop, "Expand in from top", blocks)                                                   \
    SLIDORA_EFFECT(35, ExpandFromBottomRight, "Expand from bottom right", blocks)                                      \
    SLIDORA_EFFECT(36, ExpandFromTopRight, "Expand from top right", blocks)                                            \
    SLIDORA_EFFECT(37, ExpandFromTopLeft, "Expand from top left", blocks)                                              \
    SLIDORA_EFFECT(38, ExpandFromBottomLeft, "Expand from bottom left", blocks)                                        \
    SLIDORA_EFFECT(39, SlideInFromBottomRight, "Slide in from bottom right", blocks)                                   \
    SLIDORA_EFFECT(40, SlideInFromTopRight, "Slide in from top right", blocks)                                         \
    SLIDORA_EFFECT(41, SlideInFromTopLeft, "Slide in from top left", blocks)                                           \
    SLIDORA_EFFECT(42, SlideInFromBottomLeft, "Slide in from bottom left", blocks)                                     \
    SLIDORA_EFFECT(43, RevealFromTopLeft, "Reveal from top left", blocks)                                              \
    SLIDORA_EFFECT(44, RevealFromBottomLeft, "Reveal from bottom left", blocks)                                        \
    SLIDORA_EFFECT(45, RevealFromBottomRight, "Reveal from bottom right", blocks)                                      \
    SLIDORA_EFFECT(46, RevealFromTopRight, "Reveal from top right", blocks)                                            \
    SLIDORA_EFFECT(47, AppearAndContractToTopLeft, "Appear and Contract to top left", blocks)                          \
    SLIDORA_EFFECT(48, AppearAndContractToBottomLeft, "Appear and Contract to bottom left", blocks)                    \
    SLIDORA_EFFECT(49, AppearAndContractToBottomRight, "Appear and Contract to bottom right", blocks)                  \
    SLIDORA_EFFECT(50, AppearAndContractToTopRight, "Appear and Contract to top right", blocks)                        \
    SLIDORA_EFFECT(51, AppearAndContractToMiddle, "Appear and Contract to middle", blocks)                             \
    SLIDORA_EFFECT(52, ExpandOutFromCentre, "Expand out from centre", blocks)                                          \
    SLIDORA_EFFECT(53, RevealOutFromCentre, "Reveal out from centre", blocks)                                          \
    SLIDORA_EFFECT(54, RevealInToCentre, "Reveal in to centre", shapes)                                                \
    SLIDORA_EFFECT(55, QuartersRevealInToMiddle, "Quarters Reveal in to middle", blocks)                               \
    SLIDORA_EFFECT(56, QuartersExpandToMiddle, "Quarters Expand to middle", blocks)                                    \
    SLIDORA_EFFECT(57, QuartersSlideInToMiddle, "Quarters Slide in to middle", blocks)                                 \
    SLIDORA_EFFECT(58, CurvedRevealFromLeft, "Curved Reveal from left", shapes)                                        \
    SLIDORA_EFFECT(59, CurvedRevealFromRight, "Curved Reveal from right", shapes)                                      \
    SLIDORA_EFFECT(60, BarsInFromRight, "Bars in from right", strips)                                                  \
    SLIDORA_EFFECT(61, BarsInFromLeft, "Bars in from left", strips)                                                    \
    SLIDORA_EFFECT(62, BarsLeftThenRight, "Bars left then right", strips)                                              \
    SLIDORA_EFFECT(63, BarsRightThenLeft, "Bars right then left", strips)                                              \
    SLIDORA_EFFECT(64, BarsFromBothSides, "Bars from both sides", strips)                                              \
    SLIDORA_EFFECT(65, UnevenShredFromRight, "Uneven shred from right", strips)                                        \
    SLIDORA_EFFECT(66, UnevenShredFromLeft, "Uneven shred from left", strips)                                          \
    SLIDORA_EFFECT(67, UnevenShredOutFromMiddleHorizontal, "Uneven shred out from middle (horizontal)", strips)        \
    SLIDORA_EFFECT(68, UnevenShredInToMiddleHorizontal, "Uneven shred in to middle (horizontal)", strips)              \
    SLIDORA_EFFECT(69, CurvedRevealFromTop, "Curved Reveal from top", shapes)                                          \
    SLIDORA_EFFECT(70, CurvedRevealFromBottom, "Curved Reveal from bottom", shapes)                                    \
    SLIDORA_EFFECT(71, BarsFromBottom, "Bars from bottom", strips)                                                     \
    SLIDORA_EFFECT(72, BarsFromTop, "Bars from top", strips)                                                           \
    SLIDORA_EFFECT(73, BarsTopThenBottom, "Bars top then bottom", strips)                                              \
    SLIDORA_EFFECT(74, BarsBottomThenTop, "Bars bottom then top", strips)                                              \
    SLIDORA_EFFECT(75, BarsFromTopAndBottom, "Bars from top and bottom", strips)                                       \
    SLIDORA_EFFECT(76, UnvenShredFromBottom, "Unven shred from bottom", strips)                                        \
    SLIDORA_EFFECT(77, UnevenShredFromTop, "Uneven shred from top", strips)                                            \
    SLIDORA_EFFECT(78, UnevenShredFromHorizon, "Uneven shred from horizon", strips)                                    \
    SLIDORA_EFFECT(79, UnevenShredInToHorizon, "Uneven shred in to horizon", strips)                                   \
    SLIDORA_EFFECT(80, CurvedRevealFromTopLeft, "Curved reveal from top left", shapes)                                 \
    SLIDORA_EFFECT(81, CurvedRevealFromTopRight, "Curved reveal from top right", shapes)                               \
    SLIDORA_EFFECT(82, CurvedRevealFromBottomLeft, "Curved reveal from bottom left", shapes)                           \
    SLIDORA_EFFECT(83, CurvedRevealFromBottomRight, "Curved reveal from bottom right", shapes)                         \
    SLIDORA_EFFECT(84, EllipticRevealOutFromCentre, "Elliptic reveal out from centre", shapes)                         \
    SLIDORA_EFFECT(85, EllipticRevealInToCentre, "Elliptic reveal in to centre", shapes)                               \
    SLIDORA_EFFECT(86, CrissCrossRevealFromBottomRight, "Criss Cross reveal from bottom right", strips)                \
    SLIDORA_EFFECT(87, CrissCrossRevealFromTopRight, "Criss Cross reveal from top right", strips)                      \
    SLIDORA_EFFECT(88, CrissCrossRevealFromBottomLeft, "Criss Cross reveal from bottom left", strips)                  \
    SLIDORA_EFFECT(89, CrissCrossRevealFromTopLeft, "Criss Cross reveal from top left", strips)                        \
    SLIDORA_EFFECT(90, CrissCrossRevealBounceFromTopLeft, "Criss Cross reveal bounce from top left", strips)           \
    SLIDORA_EFFECT(91, CrissCrossRevealBounceFromBottomLeft, "Criss Cross reveal bounce from bottom left", strips)     \
    SLIDORA_EFFECT(92, CrissCrossRevealBounceFromTopRight, "Criss Cross reveal bounce from top right", strips)         \
    SLIDORA_EFFECT(93, CrissCrossRevealBounceFromBottomRight, "Criss Cross reveal bounce from bottom right", strips)   \
    SLIDORA_EFFECT(94, CrissCrossRevealFromRightTopAndBottom, "Criss Cross reveal from right top and bottom", strips)  \
    SLIDORA_EFFECT(95, CrissCrossRevealFromLeftTopAndBottom, "Criss Cross reveal from left top and bottom", strips)    \
    SLIDORA_EFFECT(96, CrissCrossRevealFromLeftRightAndBottom, "Criss Cross reveal from left right and bottom",        \
                   strips)                                                                                             \
    SLIDORA_EFFECT(97, CrissCrossRevealFromLeftRightAndTop, "Criss Cross reveal from left right and top", strips)      \
    SLIDORA_EFFECT(98, CrissCrossRevealFromTopLeftRightAndBottom, "Criss Cross reveal from top left right and bottom", \
                   strips)                                                                                             \
    SLIDORA_EFFECT(99, CrissCrossRevealFromBottomLeftTopRight, "Criss Cross reveal from bottom left top right",        \
                   strips)                                                                                             \
    SLIDORA_EFFECT(100, UnevenShredFromBottomAndRight, "Uneven shred from bottom and right", strips)                   \
    SLIDORA_EFFECT(101, UnevenShredFromTopAndRight, "Uneven shred from top and right", strips)                         \
    SLIDORA_EFFECT(102, UnevenShredFromBottomAndLeft, "Uneven shred from bottom and left", strips)                     \
    SLIDORA_EFFECT(103, UnevenShredFromTopAndLeft, "Uneven shred from top and left", strips)                           \
    SLIDORA_EFFECT(104, UnevenShredFromHorizonAndRight, "Uneven shred from horizon and right", strips)                 \
    SLIDORA_EFFECT(105, UnevenShredFromHorizonAndLeft, "Uneven shred from horizon and left", strips)                   \
    SLIDORA_EFFECT(106, UnevenShredFromBottomAndVertMiddle, "Uneven shred from bottom and vert middle", strips)        \
    SLIDORA_EFFECT(107, UnevenShredFromTopAndVertMiddle, "Uneven shred from top and vert middle", strips)              \
    SLIDORA_EFFECT(108, UnevenShredFromCentre, "Uneven shred from centre", strips)                                     \
    SLIDORA_EFFECT(109, UnevenShredToCentre, "Uneven shred to centre", strips)                                         \
    SLIDORA_EFFECT(110, RevealDiagonalFromTopLeft, "Reveal diagonal from top left", shapes)                            \
    SLIDORA_EFFECT(111, RevealDiagonalFromTopRight, "Reveal diagonal from top right", shapes)                          \
    SLIDORA_EFFECT(112, RevealDiagonalFromBottomLeft, "Reveal diagonal from bottom left", shapes)                      \
    SLIDORA_EFFECT(113, RevealDiagonalFromBottomRight, "Reveal diagonal from bottom right", shapes)                    \
    SLIDORA_EFFECT(114, DiagonalSweepFromTopLeftBottomRightAnticlockwise,                                              \
                   "Diagonal sweep from top left bottom right anticlockwise", shapes)                                  \
    SLIDORA_EFFECT(115, DiagonalSweepFromTopLeftBottomRightClockwise,                                                  \
                   "Diagonal sweep from top left bottom right clockwise", shapes)                                      \
    SLIDORA_EFFECT(116, StarburstClockwiseFromCenter, "Starburst clockwise from center", shapes)                       \
    SLIDORA_EFFECT(117, StarburstAnticlockwiseFromCenter, "Starburst anticlockwise from center", shapes)               \
    SLIDORA_EFFECT(118, TriangularShred, "Triangular shred", shapes)                                                   \
    SLIDORA_EFFECT(119, Fade, "Fade", pixels)                                                                          \
    SLIDORA_EFFECT(120, PivotFromTopLeft, "Pivot from top left", pixels)                                               \
    SLIDORA_EFFECT(121, PivotFromBottomLeft, "Pivot from bottom left", pixels)                                         \
    SLIDORA_EFFECT(122, PivotFromTopRight, "Pivot from top right", pixels)                                             \
    SLIDORA_EFFECT(123, PivotFromBottomRight, "Pivot from bottom right", pixels)                                       \
    SLIDORA_EFFECT(124, SpeckleAppearFromRight, "Speckle appear from right", strips)                                   \
    SLIDORA_EFFECT(125, SpeckleAppearFromLeft, "Speckle appear from left", strips)                                     \
    SLIDORA_EFFECT(126, SpeckleAppearFromBottom, "Speckle appear from bottom", strips)                                 \
    SLIDORA_EFFECT(127, SpeckleAppearFromTop, "Speckle appear from top", strips)                                       \
    SLIDORA_EFFECT(128, RandomSquaresAppear, "Random squares appear", strips)                                          \
    SLIDORA_EFFECT(129, PushRight, "Push right", blocks)                                                               \
    SLIDORA_EFFECT(130, PushLeft, "Push left", blocks)                                                                 \
    SLIDORA_EFFECT(131, PushAndSqueezeRight, "Push and squeeze right", blocks)                                         \
    SLIDORA_EFFECT(132, PushAndSqueezeLeft, "Push and squeeze left", blocks)                                           \
    SLIDORA_EFFECT(133, PushDown, "Push down", blocks)                                                                 \
    SLIDORA_EFFECT(134, PushUp, "Push up", blocks)                                                                     \
    SLIDORA_EFFECT(135, PushAndSqeezeDown, "Push and sqeeze down", blocks)                                             \
    SLIDORA_EFFECT(136, PushAndSqeezeUp, "Push and sqeeze up", blocks)                                                 \
    SLIDORA_EFFECT(137, BlindVertically, "Blind vertically", strips)                                                   \
    SLIDORA_EFFECT(138, BlindHorizontally, "Blind horizontally", strips)                                               \
    SLIDORA_EFFECT(139, UnevenBlindFromLeft, "Uneven blind from left", strips)                                         \
    SLIDORA_EFFECT(140, UnevenBlindFromRight, "Uneven blind from right", strips)                                       \
    SLIDORA_EFFECT(141, UnevenBlindFromTop, "Uneven blind from top", strips)                                           \
    SLIDORA_EFFECT(142, UnevenBlindFromBottom, "Uneven blind from bottom", strips)                                     \
    SLIDORA_EFFECT(143, RectangularShred, "Rectangular shred", strips)                                                 \
    SLIDORA_EFFECT(144, SweepClockwise, "Sweep clockwise", shapes)                                                     \
    SLIDORA_EFFECT(145, SweepAnticlockwise, "Sweep anticlockwise", shapes)                                             \
    SLIDORA_EFFECT(146, RectanglesApearFromLeftAndDisapearToRight, "Rectangles apear from left and disapear to right", \
                   strips)                                                                                             \
    SLIDORA_EFFECT(147, RectanglesApearFromRightAndDisapearToLeft, "Rectangles apear from right and disapear to left", \
                   strips)                                                                                             \
    SLIDORA_EFFECT(148, RectanglesApearFromUpAndDisapearToBottom, "Rectangles apear from up and disapear to bottom",   \
                   strips)                                                                                             \
    SLIDORA_EFFECT(149, RectanglesApearFromBottomAndDisapearToUp, "Rectangles apear from bottom and disapear to up",   \
                   strips)                                                                                             \
    SLIDORA_EFFECT(150, RotationalRectangleInCenter, "Rotational rectangle in center", shapes)                         \
    SLIDORA_EFFECT(151, RotationalStarInCenter, "Rotational star in center", shapes)                                   \
    SLIDORA_EFFECT(152, SpiralRectangle, "Spiral rectangle", shapes)                                                   \
    SLIDORA_EFFECT(153, CircularShred, "Circular shred", shapes)                                                       \
    SLIDORA_EFFECT(154, RevealVFromLeft, "Reveal V from left", shapes)                                                 \
    SLIDORA_EFFECT(155, RevealVFromRight, "Reveal V from right", shapes)                                               \
    SLIDORA_EFFECT(156, RevealVFromTop, "Reveal V from top", shapes)                                                   \
    SLIDORA_EFFECT(157, RevealVFromBottom, "Reveal V from bottom", shapes)                                             \
    SLIDORA_EFFECT(158, BowTieHorizontal, "Bow Tie Horizontal", shapes)                                                \
    SLIDORA_EFFECT(159, BowTieVertical, "Bow Tie Vertical", shapes)                                                    \
    SLIDORA_EFFECT(160, DiagonalCrossIn, "Diagonal Cross In", shapes)                                                  \
    SLIDORA_EFFECT(161, DiagonalCrossOut, "Diagonal Cross Out", shapes)                                                \
    SLIDORA_EFFECT(162, ZigzagHorizontal, "Zigzag Horizontal", shapes)                                                 \
    SLIDORA_EFFECT(163, ZigzagVertical, "Zigzag Vertical", shapes)                                                     \
    SLIDORA_EFFECT(164, DiamondShred, "Diamond shred", shapes)                                                         \
    SLIDORA_EFFECT(165, RevealDiamondOutFromCentre, "Reveal diamond out from centre", shapes)                          \
    SLIDORA_EFFECT(166, RevealDiamondInToCentre, "Reveal diamond in to centre", shapes)                                \
    SLIDORA_EFFECT(167, DiagonalBoxOut, "Diagonal Box Out", shapes)                                                    \
    SLIDORA_EFFECT(168, Pixelate, "Pixelate", pixels)                                                                  \
    SLIDORA_EFFECT(169, Dissolve, "Dissolve", pixels)                                                                  \
    SLIDORA_EFFECT(170, RandomBarsHorizontal, "Random Bars Horizontal", pixels)                                        \
    SLIDORA_EFFECT(171, RandomBarsVertical, "Random Bars Vertical", pixels)                                            \
    SLIDORA_EFFECT(172, ChannelMix, "Channel Mix", pixels)                                                             \
    SLIDORA_EFFECT(173, SlideOutFromRight, "Slide out from right", blocks)                                             \
    SLIDORA_EFFECT(174, SlideOutFromLeft, "Slide out from left", blocks)                                               \
    SLIDORA_EFFECT(175, SlideOutFromBottom, "Slide out from bottom", blocks)                                           \
    SLIDORA_EFFECT(176, SlideOutFromTop, "Slide out from top", blocks)
