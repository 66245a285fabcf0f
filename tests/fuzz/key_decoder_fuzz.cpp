// The bytes a terminal sends, in pieces at times taken from the input, as
// the terminal front end decodes them into keys and mouse reports.
#include <fuzzer/FuzzedDataProvider.h>

#include <cstdint>
#include <string>

#include "platform/frontend/key_decoder.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* bytes, size_t size) {
  FuzzedDataProvider data(bytes, size);
  platform::KeyDecoder decoder(data.ConsumeBool() ? 0x7F : 0x08);
  uint64_t now = 0;
  while (data.remaining_bytes() > 0) {
    const std::string piece = data.ConsumeRandomLengthString(16);
    now += data.ConsumeIntegralInRange<uint64_t>(0, 100);
    decoder.Feed(piece, now);
    const bool more = data.ConsumeBool();
    for (int i = 0; i < 64 && decoder.Next(now, more); ++i) {
    }
  }
  now += platform::KeyDecoder::kSequenceTimeoutMs + 1;
  for (int i = 0; i < 64 && decoder.Next(now, false); ++i) {
  }
  return 0;
}
