#pragma once
// The DSP-card driver's records, shells and host ports as the DSP engine
// objects reach them. Records, shells, memory blocks and registers are
// addressed by 32-bit handles (0 = none), so a 32-bit record field can hold
// any of them. Record layouts are the driver's byte layouts (little-endian
// 32-bit words); `DsiRecord` answers the bytes of a record.
//
// The stand-in has no cards: every list is empty and every call on a DSP
// answers -1, unless a test switches the simulated card layer on
// (SimCards.h). Any thread; the simulated layer serialises its calls.
#include <cstddef>
#include <cstdint>

using DsiRef = uint32_t;

/** Heads of the driver's lists of DSPs, cards and shells (0 = empty). The
 *  first shell is the standard shell a free DSP carries. */
DsiRef GetDSPRefList(int32_t reserved);
DsiRef GetCardRefList(int32_t reserved);
DsiRef GetShellList(int32_t reserved);

/** The bytes of a record or block, null for an unknown handle. */
uint8_t* DsiRecord(DsiRef ref);
/** Size of the record or block in bytes, 0 for an unknown handle. */
size_t DsiRecordSize(DsiRef ref);
/** A new zeroed block of memory with its own handle; 0 when out of handles. */
DsiRef DsiNewBlock(size_t bytes);
/** Frees a block made by DsiNewBlock; 0 and unknown handles are ignored. */
void DsiFreeBlock(DsiRef ref);

/** A 32-bit chip register (read and write are the card's bus cycles). */
uint32_t DsiReadRegister(DsiRef reg);
void DsiWriteRegister(DsiRef reg, uint32_t value);
/** A byte register of a byte-wide host port, at its byte offset. */
uint8_t DsiReadPortByte(DsiRef port, int32_t offset);
void DsiWritePortByte(DsiRef port, int32_t offset, uint8_t value);

/** Driver calls on a DSP; 0 is success. */
int16_t ResetDSP(DsiRef dsp);
int16_t DsiLoadShell(DsiRef dsp, DsiRef shell, DsiRef client);

/** The driver's shell calls (memory, execution, shell control, delays,
 *  code information); `out` answers through a pointer. */
int16_t SGetXWord(DsiRef dsp, int32_t address, int32_t* out);
int16_t SGetYWord(DsiRef dsp, int32_t address, int32_t* out);
int16_t SGetPWord(DsiRef dsp, int32_t address, int32_t* out);
int16_t SChangeXBits(DsiRef dsp, int32_t address, int32_t a, int32_t b);
int16_t SChangeYBits(DsiRef dsp, int32_t address, int32_t a, int32_t b);
int16_t SChangePBits(DsiRef dsp, int32_t address, int32_t a, int32_t b);
int16_t SExecute(DsiRef dsp, int32_t value);
int16_t SSetLeftRightBit(DsiRef dsp, int32_t value);
int16_t SGetControlLatch(DsiRef dsp, int32_t value);
int16_t SSetControlLatch(DsiRef dsp, int32_t value);
int16_t SInitShell(DsiRef dsp);
int16_t SStartShell(DsiRef dsp);
int16_t SPauseShell(DsiRef dsp);
int16_t SResumeShell(DsiRef dsp);
int16_t SSetInputDelay(DsiRef dsp, int32_t value);
int16_t SSetOutputDelay(DsiRef dsp, int32_t value);
int16_t SUpdateDSPPeripheral(DsiRef dsp);
int16_t SGetDSPCodeInfo(DsiRef dsp, int32_t selector, void* out);

/** Resources that DSP code comes from: the module's own "DSPCODE"
 *  resources and the resource file's 'SACD' and 'PEN ' resources. The
 *  stand-in's module carries none; the simulated layer serves what a test
 *  stored. `size` answers the byte count; null when absent. */
const uint8_t* DsiCodeResource(uint32_t type, int16_t id, size_t* size);
/** Number of resources of a type in the library's resource file. */
int16_t DsiCountCodeResources(uint32_t type);

/** Resource type of the module's own "DSPCODE" resources. */
inline constexpr uint32_t kDsiModuleDspCode = 0;
