#pragma once
// The parameters of the Prepress mode: the sigma of the wide blur, the gain of
// the local-contrast layer and the strengths of the dark and light halves of
// the tone curve. They live as a float record (what the core reads), as
// integer slider positions (what the panel shows and presets store) and as a
// one-line option string (what the settings store keeps).

#include <QString>

namespace Ombri {
namespace Document {
namespace Filters {

struct s_FastClxOpt {
    float radius = 3.6f;
    float amount = 0.75f;
    float shadows = 0.035f;
    float highlights = 0.028f;

    // Every field 0: the mark of a block or image result never computed. No
    // record from the panel or a preset equals it (their radius is >= 0.3).
    static s_FastClxOpt cleared() { return s_FastClxOpt{0.0f, 0.0f, 0.0f, 0.0f}; }
};

// Records whose every field differs by at most 0.00001 (compared in float)
// count as the same: a block or preview made with one is current for the other.
bool sameFastClxOptions(const s_FastClxOpt& a, const s_FastClxOpt& b);

// "%1;%2;%3;%4" of the four fields, 'g' with 6 significant digits, C locale.
QString FastClxOptToString(const s_FastClxOpt& opt);
// The default record, then, for exactly four ';'-separated parts, each field
// from its part (0 for a part that is not a number). No range applies here.
void FastClxOptFromString(s_FastClxOpt& opt, const QString& text);

// The ranges the panel and the core work with. Outside them the tone
// half-curves stop being increasing curves in 0..1 (and are infinite at
// |shadows| = 0.5), and a huge radius has no integer blur reach.
constexpr float kFastClxMinRadius = 0.3f;
constexpr float kFastClxMaxRadius = 30.0f;
constexpr float kFastClxMaxAmount = 3.0f;
constexpr float kFastClxMinCurve = -0.07f;
constexpr float kFastClxMaxCurve = 0.14f;

// Brings a record from outside (settings, presets, another caller of the core)
// into those ranges; a non-finite field takes its default. True when anything
// changed.
bool clampFastClxOptions(s_FastClxOpt& opt);
// The same, with one warning naming `where` when the record changed.
s_FastClxOpt sanitisedFastClxOptions(const s_FastClxOpt& opt, const char* where);

// The four sliders in record order.
enum FastClxField : int { fcRadius = 0, fcAmount = 1, fcShadows = 2, fcHighlights = 3 };
constexpr int kFastClxFields = 4;

struct FastClxSlider {
    int minPosition;
    int maxPosition;
    float factor;         // value = float(position) * factor / 100
    float minValue;       // the displayed range
    float maxValue;
    int defaultPosition;
    unsigned long code;   // the preset field ("sFeR", "sFeC", "sFeD", "sFeL")
};
const FastClxSlider& fastClxSlider(int field);

// A position clamped to its slider's range, then converted (in float, the
// multiplication first).
float fastClxValueFromPosition(int field, int position);
// The record of four positions in record order.
s_FastClxOpt fastClxOptFromPositions(const int positions[kFastClxFields]);

// The preview rectangle's side: at least 200 (a stored 0 or a negative value
// would give an empty preview); larger values are kept.
constexpr int kFastClxDefaultPreviewSize = 300;
constexpr int kFastClxMinPreviewSize = 200;
int fastClxPreviewSize(int requested);

} // namespace Filters
} // namespace Document
} // namespace Ombri
