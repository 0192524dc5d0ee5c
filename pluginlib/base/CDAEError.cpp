#include "CDAEError.h"

CDAEError::~CDAEError() = default;
