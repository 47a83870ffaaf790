#include "modes/PresetOptionDefs.h"

namespace ns_XmlTools {

// The names are not written to files; for the Clarifex codes they do not follow
// the panel's labels (sFll holds the "Highlights" slider, sFhl "Lowlights").
// sFl2 and sFh2, the units of the two clip sliders, come last so that files
// written before them read as they did.
const s_optionDef optionDefs[] = {
    {"Discretization", optionCode("sFDs"), otInt, osClarifex},
    {"Saturation", optionCode("sFSt"), otInt, osClarifex},
    {"Contrast", optionCode("sFDc"), otInt, osClarifex},
    {"Level Of Details", optionCode("sFDf"), otInt, osClarifex},
    {"Threshold", optionCode("sFBl"), otInt, osClarifex},
    {"Shadows", optionCode("sFll"), otInt, osClarifex},
    {"Highlights", optionCode("sFhl"), otInt, osClarifex},
    {"Up", optionCode("sFpu"), otInt, osClarifex},
    {"Lightness", optionCode("sFpd"), otInt, osClarifex},
    {"Denoise", optionCode("sFDn"), otInt, osClarifex},
    {"Correction Options", optionCode("sHOp"), otText, osSmartCorrection},
    {"Radius", optionCode("sFeR"), otInt, osPrepress},
    {"Amount", optionCode("sFeC"), otInt, osPrepress},
    {"Shadows", optionCode("sFeD"), otInt, osPrepress},
    {"Highlights", optionCode("sFeL"), otInt, osPrepress},
    {"Shadows Fine", optionCode("sFl2"), otInt, osClarifex},
    {"Highlights Fine", optionCode("sFh2"), otInt, osClarifex},
};

const size_t optionDefCount = sizeof(optionDefs) / sizeof(optionDefs[0]);

const char* optionSetElement(int set)
{
    switch (set) {
    case osClarifex:
        return "clarifex_fl_option";
    case osPrepress:
        return "fastclx_option";
    case osSmartCorrection:
        return "shadow_option";
    default:
        return nullptr;
    }
}

const s_optionDef* findOptionDef(int set, uint32_t code)
{
    for (size_t i = 0; i < optionDefCount; ++i)
        if (optionDefs[i].set == set && optionDefs[i].code == code)
            return &optionDefs[i];
    return nullptr;
}

} // namespace ns_XmlTools
