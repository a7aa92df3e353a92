// How long a sound file plays, read from its bytes without decoding: WAV from its header,
// MP3 from the Xing/Info frame (minus the encoder delay and padding of a LAME tag), a VBRI
// frame, or by walking the frame headers.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace iq::platform {

// Milliseconds, or nothing with a reason when the bytes are neither WAV nor MP3.
std::optional<double> soundLengthMs(std::string_view bytes, std::string* why = nullptr);
std::optional<double> wavLengthMs(std::string_view bytes, std::string* why = nullptr);
std::optional<double> mp3LengthMs(std::string_view bytes, std::string* why = nullptr);

}  // namespace iq::platform
