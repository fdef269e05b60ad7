#pragma once

#include <norbel/base/KVOIResult.h>

namespace example {

/// The converter behind `KVOIDocumentBRepInfo`. While it lives, it offers the document type
/// "PROPERTIES", whose importer counts the entities of a source and keeps nothing else.
class PropertiesConverter {
 public:
  PropertiesConverter();
  ~PropertiesConverter();
  PropertiesConverter(PropertiesConverter const&) = delete;
  PropertiesConverter& operator=(PropertiesConverter const&) = delete;

 private:
  KVOIResult registration_;
};

}  // namespace example
