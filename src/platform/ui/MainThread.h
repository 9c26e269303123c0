#pragma once

#include "platform/foundation/threads/DispatchQueue.h"

#include <cassert>

// Every toolkit object is used on the main thread only; debug builds check it at the door.
#define QUILL_ASSERT_MAIN_THREAD() assert(::quill::DispatchQueue::isMainThread() && "toolkit object used off the main thread")
