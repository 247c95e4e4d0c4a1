/*
 * Walks a cocos2d node tree once into a flat list, then measures the labels it shows against their
 * panels, the viewport, each other and the pixels of a rendered frame. Walker fills the list with
 * world boxes, clips and visibility; Check reads it by index, so the walk has to be complete
 * before any test runs. The geometry tests work in points with y up, and only the contrast test
 * goes to frame pixels. Findings pile up in one vector and pass through the excuses last, because
 * an excuse that matched nothing becomes a finding itself. The remaining functions print findings
 * and carry them through a tab-separated text form and back.
 */
#include "diagnostics/legibility/LegibilityCheck.h"

#include <cxxabi.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <cstdlib>
#include <map>
#include <memory>
#include <istream>
#include <ostream>
#include <sstream>
#include <typeinfo>

#include "2d/CCDrawNode.h"
#include "2d/CCFontAtlas.h"
#include "2d/CCLabel.h"
#include "2d/CCLayer.h"
#include "2d/CCNode.h"
#include "2d/CCProtectedNode.h"
#include "2d/CCSprite.h"
#include "math/Mat4.h"
#include "ui/UILayout.h"

namespace qarn::diagnostics {

namespace {

// The shapes a draw node holds are its own; its content size stays zero.
struct DrawNodeShapes : cocos2d::DrawNode {
    static const std::vector<cocos2d::Vec2>& of(const cocos2d::DrawNode* node)
    {
        // The member pointer is formed through the derived struct, where a protected member may be
        // named. Its type belongs to the base class, so it applies to a plain DrawNode and no
        // object is cast.
        return node->*(&DrawNodeShapes::_positions);
    }
};

// An axis-aligned rectangle, in points wherever the checks use it. The default is a zero box at
// the origin, which counts as empty.
struct Box {
    float minX = 0, minY = 0, maxX = 0, maxY = 0;
    float width() const { return maxX - minX; }
    float height() const { return maxY - minY; }
    float area() const { return width() * height(); }
    bool empty() const { return width() <= 0 || height() <= 0; }
    // Edges count as inside, so a box of no size still contains its own point.
    bool contains(const cocos2d::Vec2& p) const { return p.x >= minX && p.x <= maxX && p.y >= minY && p.y <= maxY; }
    Box intersect(const Box& o) const
    {
        // Boxes that do not meet would come out with max below min. Pulling max up to min gives
        // zero extent instead of a negative one: 0..10 against 20..30 yields 20..20, width 0.
        // Without that, two negative sides would multiply to a positive area.
        Box b{std::max(minX, o.minX), std::max(minY, o.minY), std::min(maxX, o.maxX), std::min(maxY, o.maxY)};
        if (b.maxX < b.minX)
            b.maxX = b.minX;
        if (b.maxY < b.minY)
            b.maxY = b.minY;
        return b;
    }
};

Box boxOf(const cocos2d::Mat4& world, float x0, float y0, float x1, float y1)
{
    // Starts inside out, so that the first corner replaces all four limits.
    Box box{1e30f, 1e30f, -1e30f, -1e30f};
    const std::array<cocos2d::Vec2, 4> corners{{{x0, y0}, {x1, y0}, {x0, y1}, {x1, y1}}};
    for (const auto& c : corners) {
        cocos2d::Vec3 p(c.x, c.y, 0);
        world.transformPoint(&p);
        box.minX = std::min(box.minX, p.x);
        box.maxX = std::max(box.maxX, p.x);
        box.minY = std::min(box.minY, p.y);
        box.maxY = std::max(box.maxY, p.y);
    }
    return box;
}

// Where a label's glyphs are drawn, in its own space: its box is the line boxes (or the dimensions
// it was given), wider than the ink. False when it draws no glyph.
struct LabelGlyphs : cocos2d::Label {
    static bool ink(const cocos2d::Label* label, Box* box)
    {
        const auto& letters = label->*(&LabelGlyphs::_letters);
        const cocos2d::FontAtlas* atlas = label->*(&LabelGlyphs::_fontAtlas);
        // Without a font atlas there are no letter definitions to measure. The label then counts
        // as not inked and run() passes over it.
        if (!atlas)
            return false;
        bool any = false;
        for (const auto& letter : letters) {
            if (!letter.visible)
                continue;
            const cocos2d::FontLetterDefinition* def = atlas->getLetterDefinition(letter.ch);
            // Characters without an area, such as a space, would stretch the box past the visible
            // letters.
            if (!def || def->width <= 0 || def->height <= 0)
                continue;
            const Box glyph{letter.x, letter.y, letter.x + def->width, letter.y + def->height};
            // The first glyph seeds the box, so whatever the caller left in it has no influence.
            // When the result is false the box is untouched.
            if (!any)
                *box = glyph;
            box->minX = std::min(box->minX, glyph.minX);
            box->minY = std::min(box->minY, glyph.minY);
            box->maxX = std::max(box->maxX, glyph.maxX);
            box->maxY = std::max(box->maxY, glyph.maxY);
            any = true;
        }
        return any;
    }
};

// The dynamic class of the node without its namespaces, for example Label for cocos2d::Label. It
// stands in for the name of an unnamed node in paths.
std::string typeName(const cocos2d::Node* node)
{
    const char* mangled = typeid(*node).name();
    int status = 0;
    // __cxa_demangle returns a malloc'd buffer, so it has to be released with free and not delete.
    // If it fails, the mangled name is used.
    std::unique_ptr<char, void (*)(void*)> demangled(abi::__cxa_demangle(mangled, nullptr, nullptr, &status),
                                                     std::free);
    std::string name = status == 0 && demangled ? demangled.get() : mangled;
    const size_t colon = name.rfind("::");
    return colon == std::string::npos ? name : name.substr(colon + 2);
}

// One node as the walk found it. A parent stands before its children, and a node's subtree fills
// the indices from its own up to end, so jumping to end skips the subtree whole.
struct Visited {
    cocos2d::Node* node = nullptr;
    // Index into the same list, -1 for the root. Indices stay valid while the vector grows, which
    // pointers to entries would not.
    int parent = -1;
    int end = 0; // one past the last node of its subtree, in draw order
    std::string path;
    cocos2d::Mat4 world;
    Box box; // world box of the content rectangle (of the shapes, for a draw node)
    Box ink; // a label's: world box of its glyphs
    bool inked = false;
    Box clip; // where clipping layouts around it let it show
    Box layoutClip{-1e30f, -1e30f, 1e30f, 1e30f}; // the clipping layouts' part of clip, without the viewport
    bool shown = false; // it and its ancestors visible
    // Can serve as a label's panel, or hide a label drawn before it.
    bool backdrop = false;
    bool upright = true; // drawn unturned, so that its box is where it draws
    // A layout that clips its children; the search for a panel stops at it.
    bool clips = false;
};

// The children in the order they draw: by local z, a widget's own ones first among equals.
std::vector<cocos2d::Node*> drawOrder(cocos2d::Node* node)
{
    std::vector<cocos2d::Node*> children;
    if (auto* prot = dynamic_cast<cocos2d::ProtectedNode*>(node))
        for (cocos2d::Node* c : prot->getProtectedChildren())
            children.push_back(c);
    // A scroll view hands out its inner container's children as its own.
    for (cocos2d::Node* c : node->getChildren())
        if (c->getParent() == node)
            children.push_back(c);
    // Stability matters: equal z keeps the order of insertion above. Protected P at z 0 with
    // children A at 0 and B at -1 gives B, P, A.
    std::stable_sort(children.begin(), children.end(), [](const cocos2d::Node* a, const cocos2d::Node* b) {
        return a->getLocalZOrder() < b->getLocalZOrder();
    });
    return children;
}

// Builds the list of Visited entries. It keeps a reference to the options, which have to outlive
// it, but its own copy of the viewport.
class Walker {
public:
    Walker(const Box& viewport, const LegibilityOptions& options)
        : _viewport(viewport)
        , _options(options)
    {
    }

    void walk(cocos2d::Node* node, int parent, const cocos2d::Mat4& parentWorld, const std::string& segment)
    {
        // The entry is appended before any child is visited, so this index is final and children
        // can refer to it as their parent.
        const int index = static_cast<int>(nodes.size());
        nodes.emplace_back();
        {
            // This reference may only live inside the block. The recursion below appends to the
            // vector, which can move every entry.
            Visited& v = nodes.back();
            v.node = node;
            v.parent = parent;
            v.path = parent < 0 ? segment : nodes[parent].path + "/" + segment;
            v.world = parentWorld * node->getNodeToParentTransform();
            // Visibility is inherited: one hidden ancestor hides the whole subtree. Hidden nodes
            // are still listed, and later tests look at this flag.
            v.shown = node->isVisible() && (parent < 0 || nodes[parent].shown);
            v.clip = parent < 0 ? _viewport : nodes[parent].clip;
            if (parent >= 0)
                v.layoutClip = nodes[parent].layoutClip;
            const cocos2d::Size& size = node->getContentSize();
            v.box = boxOf(v.world, 0, 0, size.width, size.height);
            // These two matrix terms carry x into y and y into x. Both stay near zero for moves,
            // scales, flips and half turns, where the box still matches what is drawn.
            v.upright = std::fabs(v.world.m[1]) < 1e-4f && std::fabs(v.world.m[4]) < 1e-4f;
            // Runs last in the block, since it reads the world matrix, the box and the inherited
            // clip set above.
            classify(v);
        }
        // A copy, because a reference into the vector could dangle after the first child is
        // walked.
        const cocos2d::Mat4 world = nodes[index].world;
        const std::vector<cocos2d::Node*> children = drawOrder(node);
        std::map<std::string, int> seen;
        for (size_t i = 0; i < children.size(); ++i) {
            cocos2d::Node* child = children[i];
            std::string name = child->getName().empty() ? typeName(child) : child->getName();
            // Siblings of the same name are told apart by a count in draw order: three nodes named
            // row become row, row#1 and row#2. Excuses can match on paths, so reordering such
            // siblings can change which one an excuse means.
            const int n = seen[name]++;
            if (n > 0)
                name += "#" + std::to_string(n);
            walk(child, index, world, name);
        }
        // Known only after the recursion. A leaf gets its own index plus one.
        nodes[index].end = static_cast<int>(nodes.size());
    }

    std::vector<Visited> nodes;

private:
    // Decides whether the node is a backdrop, measures a label's glyphs and narrows the clip. It
    // has to run before the children are walked, as they inherit the clip from this entry.
    void classify(Visited& v)
    {
        cocos2d::Node* node = v.node;
        const bool named = std::find(_options.panelNames.begin(), _options.panelNames.end(), node->getName()) !=
            _options.panelNames.end();
        if (auto* shapes = dynamic_cast<cocos2d::DrawNode*>(node)) {
            const auto& points = DrawNodeShapes::of(shapes);
            // A draw node without points keeps its content box and is no backdrop on account of
            // its shapes.
            if (!points.empty()) {
                Box box{1e30f, 1e30f, -1e30f, -1e30f};
                for (const auto& p : points) {
                    // A rectangle of zero size, so this is just the point carried into world
                    // space.
                    const Box corner = boxOf(v.world, p.x, p.y, p.x, p.y);
                    box.minX = std::min(box.minX, corner.minX);
                    box.maxX = std::max(box.maxX, corner.maxX);
                    box.minY = std::min(box.minY, corner.minY);
                    box.maxY = std::max(box.maxY, corner.maxY);
                }
                v.box = box;
                v.backdrop = true;
            }
        }
        // A label's letter sprites are its glyphs, not a ground.
        const bool letter = v.parent >= 0 && dynamic_cast<cocos2d::Label*>(nodes[v.parent].node);
        if ((dynamic_cast<cocos2d::Sprite*>(node) && !letter) || dynamic_cast<cocos2d::LayerColor*>(node) || named)
            v.backdrop = true;
        // A node at zero opacity draws nothing and can neither hide nor carry a label. A node
        // listed in panelNames is exempt, so an undrawn container can still bound its labels.
        if (node->getDisplayedOpacity() == 0 && !named)
            v.backdrop = false;
        if (auto* label = dynamic_cast<cocos2d::Label*>(node)) {
            Box local;
            v.inked = LabelGlyphs::ink(label, &local);
            if (v.inked)
                v.ink = boxOf(v.world, local.minX, local.minY, local.maxX, local.maxY);
        }
        if (auto* layout = dynamic_cast<cocos2d::ui::Layout*>(node); layout && layout->isClippingEnabled()) {
            v.clips = true;
            // The node's own clip is narrowed as well as its children's. Nested clipping layouts
            // therefore intersect: 0..100 inside 50..200 leaves 50..100.
            v.clip = v.clip.intersect(v.box);
            v.layoutClip = v.layoutClip.intersect(v.box);
        }
    }

    Box _viewport;
    const LegibilityOptions& _options;
};

// Linearised sRGB, one entry per byte value.
const std::array<double, 256>& linearTable()
{
    // Built on the first call and shared afterwards, since luminance() looks values up for each
    // colour it weighs. Bytes up to 10 (0.0392) take the linear branch, 11 (0.0431) and above the
    // power curve.
    static const std::array<double, 256> table = [] {
        std::array<double, 256> t{};
        for (int i = 0; i < 256; ++i) {
            const double c = i / 255.0;
            t[static_cast<size_t>(i)] = c <= 0.04045 ? c / 12.92 : std::pow((c + 0.055) / 1.055, 2.4);
        }
        return t;
    }();
    return table;
}

// Channels run from 0 to 255 but are doubles, so tints, blends and averages keep their fractions.
struct Rgb {
    double r = 0, g = 0, b = 0;
};

double luminance(const Rgb& c)
{
    const auto& t = linearTable();
    // Rounds to a byte and clamps, so a value slightly out of range after arithmetic cannot index
    // past the table.
    auto lin = [&t](double v) { return t[static_cast<size_t>(std::clamp(static_cast<int>(std::lround(v)), 0, 255))]; };
    return 0.2126 * lin(c.r) + 0.7152 * lin(c.g) + 0.0722 * lin(c.b);
}

// Symmetric in its arguments, from 1 for equal luminance to 21 for black on white: 1.05 / 0.05.
double contrast(const Rgb& a, const Rgb& b)
{
    const double la = luminance(a), lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

// Alpha runs from 0 to 1. A channel of 255 at alpha 0.5 over 55 gives 127.5 + 27.5 = 155.
Rgb blend(const Rgb& top, double alpha, const Rgb& under)
{
    return {top.r * alpha + under.r * (1 - alpha), top.g * alpha + under.g * (1 - alpha),
            top.b * alpha + under.b * (1 - alpha)};
}

// Each channel has to be within the tolerance by itself, limits included; one channel that is off
// makes the colour a different one.
bool nearColour(const unsigned char* p, const Rgb& c, int tolerance)
{
    return std::abs(p[0] - c.r) <= tolerance && std::abs(p[1] - c.g) <= tolerance && std::abs(p[2] - c.b) <= tolerance;
}

// The colours a label draws besides its ground, and where each can lie: its outline hugs the
// letters, its shadow is the letters moved by the shadow's offset. Reaches and offsets in pixels,
// y up.
struct LabelInk {
    Rgb text;
    bool outlined = false;
    Rgb outline;
    int outlineReach = 0;
    bool shadowed = false;
    Rgb shadow;
    int shadowDx = 0, shadowDy = 0, shadowReach = 0;
};

// Each set cell and every cell within reach of it (a square), over a w x h mask.
std::vector<char> grownMask(const std::vector<char>& mask, int w, int h, int reach)
{
    // Growing along rows first and then along columns gives the same square as a direct fill with
    // far fewer writes for large reaches. With reach 1, one set cell becomes a row of 3 and then a
    // block of 9. Cells past the mask's edge are left out.
    std::vector<char> across(mask.size(), 0), grown(mask.size(), 0);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (mask[static_cast<size_t>(y) * w + x])
                for (int k = std::max(0, x - reach); k <= std::min(w - 1, x + reach); ++k)
                    across[static_cast<size_t>(y) * w + k] = 1;
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            if (across[static_cast<size_t>(y) * w + x])
                for (int k = std::max(0, y - reach); k <= std::min(h - 1, y + reach); ++k)
                    grown[static_cast<size_t>(k) * w + x] = 1;
    return grown;
}

// The dominant colour of the frame in box that is none of the label's own: the text colour
// anywhere, the outline and shadow colours only where the letters put them, so a ground that
// merely resembles the shadow still counts. False when every pixel is the label's own.
bool groundColour(const FrameView& frame, const Box& box, const LabelInk& ink, Rgb* ground)
{
    const float s = frame.pixelsPerPoint;
    // Points become pixels rounded outwards, so partly touched pixels are included, then cut to
    // the frame. At 2 pixels per point, 10.3..20.2 becomes pixels 20 to 40, with x1 = 41
    // exclusive.
    const int x0 = std::max(0, static_cast<int>(std::floor(box.minX * s)));
    const int x1 = std::min(frame.width, static_cast<int>(std::ceil(box.maxX * s)));
    const int y0 = std::max(0, static_cast<int>(std::floor(box.minY * s)));
    const int y1 = std::min(frame.height, static_cast<int>(std::ceil(box.maxY * s)));
    // Nothing of the box lies on the frame. As with every false result here, ground keeps the
    // value the caller gave it.
    if (x1 <= x0 || y1 <= y0)
        return false;
    // Wide enough to take in many blended edge pixels: for a text channel of 255, values down to
    // 207 still count as the label's.
    constexpr int kAvoidTolerance = 48;
    // Takes y counted from the bottom, like world coordinates, and finds the row for either
    // storage order. In a top-down frame 100 rows high, y 0 is row 99. Pixels are four bytes each.
    auto pixel = [&frame](int x, int y) {
        const int row = frame.bottomUp ? y : frame.height - 1 - y;
        return frame.rgba + (static_cast<size_t>(row) * frame.width + x) * 4;
    };
    // The letters' pixels over the box grown by how far the outline and shadow reach from them.
    const int margin = std::max({ink.outlined ? ink.outlineReach : 0,
                                 ink.shadowed ? std::max(std::abs(ink.shadowDx), std::abs(ink.shadowDy)) +
                                         ink.shadowReach
                                              : 0});
    const int mx0 = std::max(0, x0 - margin), mx1 = std::min(frame.width, x1 + margin);
    const int my0 = std::max(0, y0 - margin), my1 = std::min(frame.height, y1 + margin);
    const int mw = mx1 - mx0, mh = my1 - my0;
    std::vector<char> letters(static_cast<size_t>(mw) * mh, 0);
    for (int y = my0; y < my1; ++y)
        for (int x = mx0; x < mx1; ++x)
            letters[static_cast<size_t>(y - my0) * mw + (x - mx0)] = nearColour(pixel(x, y), ink.text, kAvoidTolerance);
    // The masks stay empty when the effect is absent. The loop below tests the outlined and
    // shadowed flags before within(), which keeps it from indexing an empty mask.
    const std::vector<char> outlineAt =
        ink.outlined ? grownMask(letters, mw, mh, ink.outlineReach) : std::vector<char>();
    const std::vector<char> castFrom = ink.shadowed ? grownMask(letters, mw, mh, ink.shadowReach) : std::vector<char>();
    // The bounds test is needed for the shadow lookup, whose shifted position can fall outside the
    // mask.
    auto within = [&](const std::vector<char>& mask, int x, int y) {
        return x >= mx0 && x < mx1 && y >= my0 && y < my1 && mask[static_cast<size_t>(y - my0) * mw + (x - mx0)];
    };
    // A histogram with 16 steps per channel, 16 x 16 x 16 buckets. The sums beside it allow the
    // true average of the winning bucket.
    std::vector<int> count(4096, 0);
    std::vector<std::array<long, 3>> sum(4096, {0, 0, 0});
    int best = -1;
    for (int y = y0; y < y1; ++y) {
        for (int x = x0; x < x1; ++x) {
            const unsigned char* p = pixel(x, y);
            // A shadow pixel is looked up where it was cast from, by taking the offset off its
            // position. With an offset of 3, -2 the pixel at 10, 10 asks for a letter near 7, 12.
            if (nearColour(p, ink.text, kAvoidTolerance) ||
                (ink.outlined && nearColour(p, ink.outline, kAvoidTolerance) && within(outlineAt, x, y)) ||
                (ink.shadowed && nearColour(p, ink.shadow, kAvoidTolerance) &&
                 within(castFrom, x - ink.shadowDx, y - ink.shadowDy)))
                continue;
            // The top four bits of each channel side by side: 200, 100, 50 gives 12, 6, 3 and so
            // bucket 3171.
            const int bucket = (p[0] >> 4) << 8 | (p[1] >> 4) << 4 | (p[2] >> 4);
            ++count[bucket];
            for (int ch = 0; ch < 3; ++ch)
                sum[bucket][ch] += p[ch];
            // Checking after each increment keeps the leader current without a second pass. On a
            // tie the bucket that reached the count first stays.
            if (best < 0 || count[bucket] > count[best])
                best = bucket;
        }
    }
    if (best < 0)
        return false;
    // The mean of the pixels counted, which is closer to the drawn colour than the middle of a
    // bucket would be.
    const double n = count[best];
    *ground = {sum[best][0] / n, sum[best][1] / n, sum[best][2] / n};
    return true;
}

// The cast is required: isalnum is undefined for the negative values a plain char can hold in
// UTF-8 text.
bool wordChar(char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; }

// What of the text is a raw value, or empty.
std::string rawValueIn(const std::string& text)
{
    // A number written with a leading zero is a code (an account, a phone number), never a time.
    size_t digits = 0;
    // Three tests in turn, the first hit deciding the wording: a run of nine or more digits, an
    // image asset name, then a file extension. Any other character ends a run, so 1,234,567,890 is
    // not a raw value.
    for (size_t i = 0; i < text.size(); ++i) {
        digits = std::isdigit(static_cast<unsigned char>(text[i])) ? digits + 1 : 0;
        if (digits == 1 && text[i] == '0') {
            // Skips the rest of the run at once. Otherwise the digits after the zero would start a
            // count of their own, and 0123456789 would be reported for its last nine.
            while (i + 1 < text.size() && std::isdigit(static_cast<unsigned char>(text[i + 1])))
                ++i;
            digits = 0;
            continue;
        }
        // The ninth digit settles it; the rest is read only to report the full length. In "id
        // 123456789012" i is 11 here, the run starts at 3 and end is 15, so 12 digits.
        if (digits == 9) {
            size_t end = i + 1;
            while (end < text.size() && std::isdigit(static_cast<unsigned char>(text[end])))
                ++end;
            return "a number of " + std::to_string(end - (i + 1 - 9)) + " digits";
        }
    }
    // The bound guarantees a character after the three letters. IMG_2041 and img7 match; myIMG_1
    // does not, because a word character precedes it, and neither does IMGs.
    for (size_t i = 0; i + 3 < text.size(); ++i) {
        if ((text.compare(i, 3, "IMG") == 0 || text.compare(i, 3, "img") == 0) && (i == 0 || !wordChar(text[i - 1])) &&
            (std::isdigit(static_cast<unsigned char>(text[i + 3])) || text[i + 3] == '_'))
            return "an asset name";
    }
    // Entries have to be lower case, since the extension is lowered before it is compared.
    static const char* const kExtensions[] = {"png", "jpg", "jpeg",  "webp", "bin", "plist", "json",
                                              "ttf", "csb", "atlas", "pvr",  "ccz", "mp3",   "ogg"};
    for (size_t dot = text.find('.'); dot != std::string::npos; dot = text.find('.', dot + 1)) {
        // A dot counts only straight after a word character, so an ellipsis is passed over.
        if (dot == 0 || !wordChar(text[dot - 1]))
            continue;
        size_t end = dot + 1;
        while (end < text.size() && std::isalnum(static_cast<unsigned char>(text[end])))
            ++end;
        // The whole alphanumeric run has to equal a known extension: logo.PNG matches as png,
        // while logo.png2 does not. Every dot is tried, so a file name late in a sentence is found
        // too.
        std::string ext = text.substr(dot + 1, end - dot - 1);
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
        for (const char* known : kExtensions)
            if (ext == known)
                return "an asset file name (." + ext + ")";
    }
    return {};
}

// Spaces at either end are ignored, those between digits are not: " 42 " passes and "4 2" fails.
// Blank text is not a number.
bool allDigits(const std::string& text)
{
    size_t begin = text.find_first_not_of(' ');
    size_t end = text.find_last_not_of(' ');
    if (begin == std::string::npos)
        return false;
    for (size_t i = begin; i <= end; ++i)
        if (!std::isdigit(static_cast<unsigned char>(text[i])))
            return false;
    return true;
}

// A label that passed the filters in run(). The index leads to its Visited entry, which holds the
// unclipped glyph box; the pointer is borrowed from the scene.
struct ShownLabel {
    int index;
    cocos2d::Label* label;
    Box box; // clipped
};

// One decimal, fixed: 12.34 becomes 12.3. writeFindings() uses it too, so written boxes carry only
// that precision.
std::string formatPoints(float v)
{
    std::ostringstream out;
    out.setf(std::ios::fixed);
    out.precision(1);
    out << v;
    return out.str();
}

// One check of one frame. The constructor walks the tree and run() does the measuring. _found is
// not cleared, so a second run() on the same object would report everything twice.
class Check {
public:
    Check(cocos2d::Node* root, const FrameView& frame, const LegibilityOptions& options)
        : _frame(frame)
        , _options(options)
        , _viewport{0, 0, frame.width / frame.pixelsPerPoint, frame.height / frame.pixelsPerPoint}
        , _walker(_viewport, options)
    {
        const std::string rootName = root->getName().empty() ? typeName(root) : root->getName();
        // The root starts from the identity, so world space here is the space of the root's
        // parent. Any transform above the root is left out, and the frame has to match that.
        _walker.walk(root, -1, cocos2d::Mat4::IDENTITY, rootName);
    }

    std::vector<LegibilityFinding> run()
    {
        std::vector<ShownLabel> labels;
        for (int i = 0; i < static_cast<int>(_walker.nodes.size()); ++i) {
            const Visited& v = _walker.nodes[i];
            auto* label = dynamic_cast<cocos2d::Label*>(v.node);
            // Drops labels that draw nothing visible: hidden, without glyphs, without text or
            // fully transparent. They take no part in the overlap test either.
            if (!label || !v.shown || !v.inked || label->getString().empty() || label->getDisplayedOpacity() == 0 ||
                label->getTextColor().a == 0)
                continue;
            // A label entirely cut away by clipping layouts or the viewport leaves an empty box
            // and yields no finding. One that sticks out partly stays in.
            const Box box = v.ink.intersect(v.clip);
            if (box.empty() || covered(i))
                continue;
            labels.push_back({i, label, box});
        }
        for (const ShownLabel& l : labels) {
            checkBounds(l);
            checkContrast(l);
            checkText(l);
        }
        // Each pair is compared once, and its finding is filed under the label that comes first in
        // the walk.
        for (size_t a = 0; a < labels.size(); ++a)
            for (size_t b = a + 1; b < labels.size(); ++b)
                checkOverlap(labels[a], labels[b]);
        return excuseFindings(_found, _options.excuses);
    }

private:
    // Fills in what every kind shares. The box reported is the full glyph box, not the clipped
    // one; the fields about a second node are left to the caller.
    LegibilityFinding finding(LegibilityKind kind, const ShownLabel& l, const std::string& detail)
    {
        LegibilityFinding f;
        f.kind = kind;
        f.name = l.label->getName();
        f.path = _walker.nodes[l.index].path;
        f.text = l.label->getString();
        f.detail = detail;
        const Box& box = _walker.nodes[l.index].ink;
        f.x = box.minX;
        f.y = box.minY;
        f.width = box.width();
        f.height = box.height();
        return f;
    }

    // How far box leaves bound, the worst side, and which side.
    static float overflow(const Box& box, const Box& bound, std::string* side)
    {
        // A positive distance means sticking out on that side, a negative one means room to spare.
        // A box from 5 to 105 in a bound from 0 to 100 gives -5 left and 5 right, so right by 5.
        // On a tie the earlier side in this list is named.
        const std::array<std::pair<float, const char*>, 4> sides{{{bound.minX - box.minX, "left"},
                                                                  {box.maxX - bound.maxX, "right"},
                                                                  {bound.minY - box.minY, "bottom"},
                                                                  {box.maxY - bound.maxY, "top"}}};
        const auto worst = std::max_element(sides.begin(), sides.end(),
                                            [](const auto& a, const auto& b) { return a.first < b.first; });
        *side = worst->second;
        return worst->first;
    }

    // Tells a full-screen background from a panel. Each side may fall short by the slack and still
    // count.
    bool coversViewport(const Box& box) const
    {
        const float slack = _options.slackPoints;
        return box.minX <= _viewport.minX + slack && box.minY <= _viewport.minY + slack &&
            box.maxX >= _viewport.maxX - slack && box.maxY >= _viewport.maxY - slack;
    }

    // A backdrop drawn after the label over its centre: the label is behind a dialog or a dim layer.
    bool covered(int index) const
    {
        const auto& nodes = _walker.nodes;
        const Box& box = nodes[index].ink;
        const cocos2d::Vec2 centre((box.minX + box.maxX) / 2, (box.minY + box.maxY) / 2);
        // Starting at the label's own end skips its letter sprites, and its ancestors lie before
        // it. Only the centre is tested, so a backdrop over an edge of the label does not remove
        // it from the checks.
        for (int i = nodes[index].end; i < static_cast<int>(nodes.size()); ++i)
            if (nodes[i].backdrop && nodes[i].shown && nodes[i].box.intersect(nodes[i].clip).contains(centre))
                return true;
        return false;
    }

    // The nearest backdrop under the label (see the header), or -1.
    int panelOf(const ShownLabel& l) const
    {
        const auto& nodes = _walker.nodes;
        const Visited& self = nodes[l.index];
        const cocos2d::Vec2 size(self.node->getContentSize().width, self.node->getContentSize().height);
        const cocos2d::Vec2 anchorLocal(size.x * self.node->getAnchorPoint().x, size.y * self.node->getAnchorPoint().y);
        // The anchor point in world space, again as a box of zero size.
        const Box anchorBox = boxOf(self.world, anchorLocal.x, anchorLocal.y, anchorLocal.x, anchorLocal.y);
        const cocos2d::Vec2 anchor(anchorBox.minX, anchorBox.minY);
        const float labelArea = self.ink.area();
        // A panel has to hold the anchor, be at least as large as the glyph box and share at least
        // half of that box's area. For glyphs of 100 x 20, that is 1000 of 2000 square points.
        // Full-screen backdrops are ruled out, since leaving them is the viewport test's concern.
        auto fits = [&](int i) {
            const Visited& v = nodes[i];
            // A turned backdrop (a light spinning behind a picture) covers less than its box.
            return v.backdrop && v.upright && v.shown && !v.box.empty() && v.box.contains(anchor) && v.box.area() >= labelArea &&
                v.box.intersect(self.ink).area() * 2 >= labelArea && !coversViewport(v.box);
        };
        // Climbs from the label to the root. At each ancestor the siblings drawn before the branch
        // come first, then the ancestor itself, so the nearest level wins.
        int branch = l.index;
        for (int a = self.parent; a >= 0; branch = a, a = nodes[a].parent) {
            // The layout cuts its content at its own edge, so neither it nor anything further up
            // can be left by the label.
            if (nodes[a].clips)
                return -1;
            int found = -1;
            // Steps from sibling to sibling by their ends. Nodes nested inside a sibling are not
            // considered as panels.
            for (int i = a + 1; i < branch; i = nodes[i].end)
                if (fits(i))
                    found = i; // the last drawn lies on top
            if (found >= 0)
                return found;
            if (fits(a))
                return a;
        }
        return -1;
    }

    // How far an outline's halo reaches past the letters: it may touch an edge or another text.
    static float halo(const cocos2d::Label* label)
    {
        return label->getOutlineSize() > 0 && label->getEffectColor().a > 0 ? float(label->getOutlineSize()) : 0.f;
    }

    void checkBounds(const ShownLabel& l)
    {
        const Box& box = _walker.nodes[l.index].ink;
        // An outline may reach past an edge without harm, so its size is added to the slack.
        const float allowed = _options.slackPoints + halo(l.label);
        std::string side;
        // The panel and viewport tests are independent, and one label can fail both. Without a
        // panel only the second applies.
        const int panel = panelOf(l);
        if (panel >= 0) {
            const float out = overflow(box, _walker.nodes[panel].box, &side);
            if (out > allowed) {
                LegibilityFinding f = finding(LegibilityKind::OutsidePanel, l,
                                              "leaves its panel " + _walker.nodes[panel].path + " by " +
                                                  formatPoints(out) + " points at the " + side);
                f.otherPath = _walker.nodes[panel].path;
                _found.push_back(f);
            }
        }
        // What a clipping layout cuts away (a marquee's text scrolling through its band) is not drawn.
        const float out = overflow(box.intersect(_walker.nodes[l.index].layoutClip), _viewport, &side);
        // Measured with layoutClip because clip already contains the viewport: a box cut by it
        // could never stick out.
        if (out > allowed)
            _found.push_back(finding(LegibilityKind::OutsideViewport, l,
                                     "leaves the viewport by " + formatPoints(out) + " points at the " + side));
    }

    void checkContrast(const ShownLabel& l)
    {
        cocos2d::Label* label = l.label;
        const cocos2d::Color4B& tc = label->getTextColor();
        const cocos2d::Color3B& tint = label->getDisplayedColor();
        // The node's displayed colour multiplies the text colour, as in drawing: 200 under a tint
        // of 128 becomes about 100.4.
        const Rgb text{tc.r * tint.r / 255.0, tc.g * tint.g / 255.0, tc.b * tint.b / 255.0};
        // Both opacities multiply. An opaque text colour at displayed opacity 128 gives about 0.5.
        const double alpha = tc.a / 255.0 * label->getDisplayedOpacity() / 255.0;
        const bool outlined = label->getOutlineSize() > 0 && label->getEffectColor().a > 0;
        const cocos2d::Color4B& oc = label->getEffectColor();
        const Rgb outline{double(oc.r), double(oc.g), double(oc.b)};
        // Lengths of the label's space in frame pixels: a point of it, and its shadow's offset.
        const cocos2d::Mat4& world = _walker.nodes[l.index].world;
        const float s = _frame.pixelsPerPoint;
        // Taking off the transformed origin removes the translation and leaves scale and turn,
        // which is all that matters to a length or an offset.
        auto toPixels = [&world, s](float x, float y) {
            cocos2d::Vec3 origin(0, 0, 0), p(x, y, 0);
            world.transformPoint(&origin);
            world.transformPoint(&p);
            return cocos2d::Vec2((p.x - origin.x) * s, (p.y - origin.y) * s);
        };
        // The larger of the two axes, so that an uneven scale does not make the reaches too short.
        // A scale of 2 at 2 pixels per point gives 4.
        const float pointPixels = std::max(toPixels(1, 0).length(), toPixels(0, 1).length());
        LabelInk own;
        own.text = text;
        own.outlined = outlined;
        own.outline = outline;
        // Edge pixels of the letters are blends, not the text colour: one pixel more.
        own.outlineReach = static_cast<int>(std::ceil(label->getOutlineSize() * pointPixels)) + 1;
        if (label->isShadowEnabled()) {
            const cocos2d::Color4F sc = label->getShadowColor();
            const cocos2d::Size offset = label->getShadowOffset();
            // Carried through the label's transform, so a turned or flipped label has its shadow
            // looked for on the right side.
            const cocos2d::Vec2 shift = toPixels(offset.width, offset.height);
            own.shadowed = true;
            own.shadow = {sc.r * 255.0, sc.g * 255.0, sc.b * 255.0};
            own.shadowDx = static_cast<int>(std::lround(shift.x));
            own.shadowDy = static_cast<int>(std::lround(shift.y));
            own.shadowReach = static_cast<int>(std::ceil(pointPixels));
        }
        // The fallback when no ground pixel is found. Text on its own colour has a ratio of 1, so
        // such a label is reported unless its outline lifts it.
        Rgb ground = text;
        // The glyphs' box and a rim of 2 points: the ground between and around the letters.
        const Box& ink = _walker.nodes[l.index].ink;
        const Box around =
            Box{ink.minX - 2, ink.minY - 2, ink.maxX + 2, ink.maxY + 2}.intersect(_walker.nodes[l.index].clip);
        const bool measured = groundColour(_frame, around, own, &ground);
        // Translucent text is first mixed with the ground, because the mixture is what the eye
        // compares.
        double ratio = contrast(blend(text, alpha, ground), ground);
        std::string against = measured ? "the ground" : "a ground of its own colour";
        // An outline can carry text that is close to the ground, so the better of the two ratios
        // counts. The outline is mixed over the ground first, then the text over that.
        if (outlined) {
            const double outlineAlpha = oc.a / 255.0 * label->getDisplayedOpacity() / 255.0;
            const Rgb drawnOutline = blend(outline, outlineAlpha, ground);
            const double withOutline = contrast(blend(text, alpha, drawnOutline), drawnOutline);
            if (withOutline > ratio) {
                ratio = withOutline;
                against = "its outline";
            }
        }
        if (ratio < _options.minContrast) {
            std::ostringstream detail;
            // Three significant digits, not decimals: 2.347 prints as 2.35 and 12.34 as 12.3.
            detail.precision(3);
            detail << "contrast " << ratio << ":1 against " << against << " (" << std::lround(ground.r) << ","
                   << std::lround(ground.g) << "," << std::lround(ground.b) << "), text (" << std::lround(text.r) << ","
                   << std::lround(text.g) << "," << std::lround(text.b) << ")";
            _found.push_back(finding(LegibilityKind::LowContrast, l, detail.str()));
        }
    }

    void checkText(const ShownLabel& l)
    {
        const std::string& text = l.label->getString();
        const std::string raw = rawValueIn(text);
        if (!raw.empty())
            _found.push_back(finding(LegibilityKind::RawValue, l, "shows " + raw));
        const auto& names = _options.nameLabels;
        // Catches ids too short for the digit run above. A name label showing 123456789 gets both
        // findings, and one RawValue excuse for that label covers the two.
        if (std::find(names.begin(), names.end(), l.label->getName()) != names.end() && allDigits(text))
            _found.push_back(finding(LegibilityKind::RawValue, l, "shows an id of digits where a name belongs"));
    }

    void checkOverlap(const ShownLabel& a, const ShownLabel& b)
    {
        // Uses the clipped boxes, so parts of labels that are not drawn cannot collide.
        const Box both = a.box.intersect(b.box);
        const float allowed = _options.slackPoints + halo(a.label) + halo(b.label);
        // Both directions have to exceed the allowance. Lines of text that touch by 0.8 points in
        // height pass with a slack of 1, however wide they are.
        if (both.width() <= allowed || both.height() <= allowed)
            return;
        LegibilityFinding f = finding(LegibilityKind::Overlap, a,
                                      "overlaps " + _walker.nodes[b.index].path + " by " + formatPoints(both.width()) +
                                          " x " + formatPoints(both.height()) + " points");
        f.otherPath = _walker.nodes[b.index].path;
        f.otherText = b.label->getString();
        f.otherName = b.label->getName();
        _found.push_back(f);
    }

    const FrameView& _frame;
    const LegibilityOptions& _options;
    // Has to be declared before _walker, whose constructor is given it: members are initialised in
    // the order of declaration.
    Box _viewport;
    Walker _walker;
    std::vector<LegibilityFinding> _found;
};

} // namespace

// These names are also the first field of a written finding, and readFindings() finds the kind by
// comparing with them. Changing one makes lines written earlier unreadable.
const char* legibilityKindName(LegibilityKind kind)
{
    switch (kind) {
    case LegibilityKind::OutsidePanel: return "outside-panel";
    case LegibilityKind::OutsideViewport: return "outside-viewport";
    case LegibilityKind::Overlap: return "overlap";
    case LegibilityKind::LowContrast: return "low-contrast";
    case LegibilityKind::RawValue: return "raw-value";
    case LegibilityKind::StaleExcuse: return "stale-excuse";
    }
    return "?";
}

std::vector<LegibilityFinding> checkLegibility(cocos2d::Node* root, const FrameView& frame,
                                               const LegibilityOptions& options)
{
    // Unusable input gives an empty list, with no stale excuses either. The positive scale is
    // needed by the division in Check's constructor.
    if (!root || !frame.rgba || frame.width <= 0 || frame.height <= 0 || frame.pixelsPerPoint <= 0)
        return {};
    // Check holds references to frame and options, which is fine for an object that ends with this
    // statement.
    return Check(root, frame, options).run();
}

std::ostream& operator<<(std::ostream& out, const LegibilityFinding& finding)
{
    out << legibilityKindName(finding.kind) << " " << finding.path;
    // A stale excuse belongs to no label, so it prints neither an empty text nor a box. For the
    // other kinds an empty text still shows as a pair of quotes.
    if (!finding.text.empty() || finding.kind != LegibilityKind::StaleExcuse)
        out << " \"" << finding.text << "\"";
    if (!finding.otherText.empty())
        out << " / \"" << finding.otherText << "\"";
    out << ": " << finding.detail;
    if (finding.kind != LegibilityKind::StaleExcuse)
        out << " [box " << formatPoints(finding.x) << "," << formatPoints(finding.y) << " "
            << formatPoints(finding.width) << "x" << formatPoints(finding.height) << "]";
    return out;
}

// The hook GoogleTest looks for by argument type, so failed expectations show findings in readable
// form.
void PrintTo(const LegibilityFinding& finding, std::ostream* out) { *out << finding; }

std::string describeFindings(const std::vector<LegibilityFinding>& findings)
{
    std::ostringstream out;
    for (const LegibilityFinding& f : findings)
        out << "  " << f << "\n";
    return out.str();
}

// Drops the findings an excuse covers, keeps the order of the rest and appends one StaleExcuse for
// each excuse that covered none. An excuse names a node by full path or by node name and applies
// to a single kind.
std::vector<LegibilityFinding> excuseFindings(const std::vector<LegibilityFinding>& findings,
                                              const std::vector<LegibilityExcuse>& excuses)
{
    std::vector<LegibilityFinding> kept;
    std::vector<bool> used(excuses.size(), false);
    for (const LegibilityFinding& f : findings) {
        bool excused = false;
        for (size_t e = 0; e < excuses.size(); ++e) {
            const LegibilityExcuse& x = excuses[e];
            if (x.kind != f.kind)
                continue;
            // The tests for an empty name keep an excuse with an empty node from matching every
            // unnamed label. An overlap can be excused through either of its two labels.
            const bool matches = x.node == f.path || (!f.name.empty() && x.node == f.name) ||
                (f.kind == LegibilityKind::Overlap &&
                 (x.node == f.otherPath || (!f.otherName.empty() && x.node == f.otherName)));
            if (matches) {
                // The loop goes on after a match, so two excuses for the same finding are both
                // marked used and neither is reported as stale.
                used[e] = true;
                excused = true;
            }
        }
        if (!excused)
            kept.push_back(f);
    }
    for (size_t e = 0; e < excuses.size(); ++e) {
        if (used[e])
            continue;
        LegibilityFinding f;
        f.kind = LegibilityKind::StaleExcuse;
        f.name = excuses[e].node;
        f.path = excuses[e].node;
        f.detail = std::string("excused from ") + legibilityKindName(excuses[e].kind) + " (" + excuses[e].reason +
            ") but shows no such finding";
        kept.push_back(f);
    }
    return kept;
}

namespace {

// The kinds readFindings() recognises. A new kind has to be added here as well as to
// legibilityKindName(), or its lines are rejected on reading.
constexpr LegibilityKind kLegibilityKindsWritten[] = {
    LegibilityKind::OutsidePanel, LegibilityKind::OutsideViewport, LegibilityKind::Overlap,
    LegibilityKind::LowContrast,  LegibilityKind::RawValue,        LegibilityKind::StaleExcuse,
};

// Keeps tabs and line breaks out of the fields, since they separate fields and findings. The
// backslash is escaped too, otherwise a text that really contains \t would come back as a tab.
void writeEscapedField(std::ostream& out, const std::string& field)
{
    for (char c : field) {
        switch (c) {
        case '\\': out << "\\\\"; break;
        case '\t': out << "\\t"; break;
        case '\n': out << "\\n"; break;
        case '\r': out << "\\r"; break;
        default: out << c;
        }
    }
}

// The fields of a line split at its tabs, escapes undone; nothing for an unknown escape.
std::optional<std::vector<std::string>> splitEscapedFields(const std::string& line)
{
    // Starts with one empty field, so n tabs give n + 1 fields and an empty line gives one.
    std::vector<std::string> fields(1);
    for (size_t i = 0; i < line.size(); ++i) {
        const char c = line[i];
        if (c == '\t') {
            fields.emplace_back();
        } else if (c == '\\') {
            // Moves on to the escaped character. A backslash at the very end has none, and the
            // line is refused.
            if (++i == line.size())
                return std::nullopt;
            switch (line[i]) {
            case '\\': fields.back() += '\\'; break;
            case 't': fields.back() += '\t'; break;
            case 'n': fields.back() += '\n'; break;
            case 'r': fields.back() += '\r'; break;
            default: return std::nullopt;
            }
        } else {
            fields.back() += c;
        }
    }
    return fields;
}

bool parseFindingNumber(const std::string& field, float* value)
{
    if (field.empty())
        return false;
    char* end = nullptr;
    *value = std::strtof(field.c_str(), &end);
    // The whole field has to be a number: 1.5x fails because strtof stops before the x. Infinities
    // and NaN are refused as well.
    return end == field.c_str() + field.size() && std::isfinite(*value);
}

} // namespace

// One line per finding with twelve fields: the kind, seven strings and four numbers.
// readFindings() depends on this count and order, so the two have to change together.
void writeFindings(std::ostream& out, const std::vector<LegibilityFinding>& findings)
{
    for (const LegibilityFinding& f : findings) {
        out << legibilityKindName(f.kind);
        for (const std::string* field : {&f.name, &f.path, &f.text, &f.otherPath, &f.otherName, &f.otherText, &f.detail}) {
            out << '\t';
            writeEscapedField(out, *field);
        }
        for (float v : {f.x, f.y, f.width, f.height})
            out << '\t' << formatPoints(v);
        out << '\n';
    }
}

// All or nothing: the first bad line discards what was read before it. An empty stream is valid
// and gives an empty list.
std::optional<std::vector<LegibilityFinding>> readFindings(std::istream& in, std::string* error)
{
    std::vector<LegibilityFinding> findings;
    std::string line;
    while (std::getline(in, line)) {
        const std::optional<std::vector<std::string>> fields = splitEscapedFields(line);
        LegibilityFinding f;
        // A blank line has one field and so fails here. The count is checked first because the
        // indices below rely on it.
        bool ok = fields && fields->size() == 12;
        if (ok) {
            const std::vector<std::string>& v = *fields;
            const LegibilityKind* kind = std::find_if(std::begin(kLegibilityKindsWritten), std::end(kLegibilityKindsWritten),
                                                      [&v](LegibilityKind k) { return v[0] == legibilityKindName(k); });
            // The numbers are parsed straight into f, which may leave it half filled; that does no
            // harm, as a failed line never reaches the list.
            ok = kind != std::end(kLegibilityKindsWritten) && parseFindingNumber(v[8], &f.x) &&
                parseFindingNumber(v[9], &f.y) && parseFindingNumber(v[10], &f.width) &&
                parseFindingNumber(v[11], &f.height);
            if (ok) {
                f.kind = *kind;
                f.name = v[1];
                f.path = v[2];
                f.text = v[3];
                f.otherPath = v[4];
                f.otherName = v[5];
                f.otherText = v[6];
                f.detail = v[7];
            }
        }
        if (!ok) {
            // The caller may pass null if it does not need the line. It is handed back as read,
            // with its escapes still in place.
            if (error)
                *error = line;
            return std::nullopt;
        }
        findings.push_back(f);
    }
    return findings;
}

} // namespace qarn::diagnostics
