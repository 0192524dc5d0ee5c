/*
 * Builds a preset by moving the name and the value list into its fields.
 */
#include "PresetEntry.h"

#include <utility>

PresetEntry::PresetEntry(std::string name, std::vector<float> values, bool builtIn)
    : name_(std::move(name)), values_(std::move(values)), builtIn_(builtIn)
{
}
