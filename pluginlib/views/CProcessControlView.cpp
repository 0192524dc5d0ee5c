/*
 * Binds a control view to one control of a plug-in instance. While an instance is attached, value,
 * step count, default, text conversion and key checks are asked of the instance at the stored
 * index; otherwise the CControlView base answers. The host callback is library-wide state, set
 * through SetHostCallback and called on each idle.
 */
#include "CProcessControlView.h"

#include <cstring>
#include <new>

namespace {
HostCallbackProc hostCallback = nullptr;
}

CProcessControlView::CProcessControlView(uint32_t id) : CControlView(id)
{
}

void CProcessControlView::SetHostCallback(HostCallbackProc proc)
{
    hostCallback = proc;
}

void CProcessControlView::AttachControl(IControlProcess* newInstance, int32_t newIndex, bool refresh)
{
    instance = newInstance;
    // Unbinding resets the index to 0, so GetControlIndex of an unbound view answers 0.
    index = newInstance != nullptr ? newIndex : 0;
    if (instance != nullptr) {
        int32_t current = 0;
        instance->GetControlValue(index, &current);
        // The base setter is called directly so that taking the instance's value does not write it
        // back to the instance.
        CControlView::SetValue(current);
    }
    if (refresh)
        RefreshEditors();
}

bool CProcessControlView::IsProcessControl()
{
    return true;
}

void CProcessControlView::GetControlIndex(int32_t* out)
{
    *out = index;
}

void CProcessControlView::Idle(int32_t argument)
{
    if (instance != nullptr)
        instance->Idle();
    // Once set, it is called with code 16 and no data on every idle of every process control view.
    if (hostCallback != nullptr)
        hostCallback(16, nullptr, nullptr);
    CControlView::Idle(argument);
}

int32_t CProcessControlView::GetStepCount()
{
    if (instance == nullptr)
        return CControlView::GetStepCount();
    // The count stays 1 when the instance leaves it unwritten.
    int32_t steps = 1;
    instance->GetControlStepCount(index, &steps);
    return steps;
}

int32_t CProcessControlView::GetDefaultValue()
{
    if (instance == nullptr)
        return CControlView::GetDefaultValue();
    int32_t v = 0;
    instance->GetControlDefaultValue(index, &v);
    return v;
}

int32_t CProcessControlView::GetValue()
{
    if (instance == nullptr)
        return CControlView::GetValue();
    int32_t v = 0;
    instance->GetControlValue(index, &v);
    return v;
}

void CProcessControlView::SetValue(int32_t v)
{
    // The view's own value is updated first, then the instance's.
    CControlView::SetValue(v);
    if (instance != nullptr)
        instance->SetControlValue(index, v);
}

void CProcessControlView::ValueToText(int32_t v, uint8_t* text, int32_t width)
{
    if (instance == nullptr) {
        CControlView::ValueToText(v, text, width);
        return;
    }
    // The text stays an empty length-prefixed string when the instance writes nothing.
    text[0] = 0;
    instance->GetControlValueText(index, v, text, width);
}

int32_t CProcessControlView::TextToValue(const uint8_t* text, int32_t* out)
{
    if (instance == nullptr)
        return CControlView::TextToValue(text, out);
    // text is length-prefixed, and its bytes are copied into a zero-terminated string. For
    // example, length 3 copies three bytes and sets buffer[3] to 0. A length byte is at most 255,
    // so this stays within the 256 bytes.
    char buffer[256];
    std::memcpy(buffer, text + 1, text[0]);
    buffer[text[0]] = 0;
    return instance->TextToControlValue(index, out, buffer);
}

void CProcessControlView::IsKeyAllowed(int16_t key, bool* allowed)
{
    if (instance == nullptr) {
        CControlView::IsKeyAllowed(key, allowed);
        return;
    }
    uint8_t answer = 0;
    instance->IsKeyAllowedInText(index, key, &answer);
    *allowed = answer != 0;
}
