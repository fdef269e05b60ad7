#include <norbel/surfaces/gk_surfacetype.h>
#include <norbel/surfaces/gk_surfacexltr.h>

namespace {

/// Rebuilds definitions alone, since an approximation is no clone.
class ExactXltr final : public Gk_SurfaceXltr {
 public:
  void doDefaultCallback(Gk_BaseSurface3 const*) override {}
};

}  // namespace

Gk_BaseSurface3Handle Gk_BaseSurface3::clone() const {
  Gk_SurfaceType3Callback type;
  ExactXltr translator;
  traverse(&type);
  traverse(&translator);
  Gk_Surface3Handle const& rebuilt = translator.getResult();
  if (type.getType() == Gk_SurfaceType3::kOther || !rebuilt) return {};

  // The rebuilt surface shares nets and curves with this one; its clone does not.
  bool const isPlain = rebuilt->isForward() && rebuilt->getMap().isIdentity();
  return isPlain ? rebuilt->getBase()->clone() : rebuilt->clone();
}
