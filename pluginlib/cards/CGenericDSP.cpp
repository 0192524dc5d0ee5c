/*
 * Keeps the generic word as a stored value; the plain host-bit queries answer false and their
 * setters do nothing.
 */
#include "CGenericDSP.h"

CGenericDSP::CGenericDSP() = default;
void CGenericDSP::SetGenericWord(int32_t word)
{
    genericWord = word;
}
int32_t CGenericDSP::GetGenericWord()
{
    return genericWord;
}
bool CGenericDSP::GetHostBit5()
{
    return false;
}
bool CGenericDSP::GetHostBit7()
{
    return false;
}
void CGenericDSP::SetHostBit5()
{
}
void CGenericDSP::ClearHostBit5()
{
}
