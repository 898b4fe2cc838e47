#pragma once
// The states of a Flash conversion, consulted by the samplers and the resource collector.

#include <cstdint>

enum class TFlashConvertState : uint8_t {
    fcIdle = 0,
    fcSampling = 1,
    fcScripting = 2,
    fcPaused = 3,
};
