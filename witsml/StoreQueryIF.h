#pragma once

#include <string>
#include <string_view>

namespace vorn::witsml {

// A store function's outcome as the SOAP answer carries it: the result code (1 success, 2 partial
// success, negative a refusal), the XML out and the supplementary message.
struct StoreAnswer {
  short result = 1;
  std::string xmlOut;
  std::string suppMsgOut;
};

// The read side of the store, as the SOAP front sees it: the inputs of WMLS_GetFromStore as they came.
class CStoreQueryIF {
 public:
  virtual ~CStoreQueryIF() = default;
  [[nodiscard]] virtual StoreAnswer GetFromStore(std::string_view wmlTypeIn, std::string_view queryIn,
                                                 std::string_view optionsIn,
                                                 std::string_view capabilitiesIn) = 0;
};

}  // namespace vorn::witsml
