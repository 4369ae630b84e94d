#pragma once
// Records, frames and settings keep member order and int vs real as received.
#include <nlohmann/json.hpp>

using Json = nlohmann::ordered_json;
