/*
 * Settles a view choice by elimination, so that only an explicit EC request on an ARM64X image
 * reaches EcView.
 */
#include "inspect/ImageView.h"

#include "platform/Utf8.h"
#include "reader/Machine.h"

namespace lintwell::inspect {

reader::TPeImage* ChosenView(reader::TPeImage& Image, TViewChoice Choice, std::u16string& Failure) {
  // Precedes the machine check, so the default succeeds for any machine.
  if (Choice == TViewChoice::vcDefault) return &Image;
  if (Image.Machine() != reader::TMachine::maArm64X) {
    Failure = u"the file is " + platform::Utf8ToUtf16(reader::MachineName(Image.Machine())) +
              u": only an ARM64X file has native and EC views";
    return nullptr;
  }
  if (Choice == TViewChoice::vcNative) return &Image;
  reader::TPeImage* Ec = Image.EcView();
  // Failure is written only when null is returned; otherwise the caller's text stays.
  if (Ec == nullptr) Failure = Image.EcViewFailure();
  return Ec;
}

}  // namespace lintwell::inspect
