// A converter as a product loads it: a module that brings libnorbel into the process.

#include <norbel/base/KVOROption.h>
#include <norbel/base/KVORStreamFormatter.h>
#include <norbel/curves/KVORLine.h>
#include <norbel/exchange/KVORBRepFailedEntityEvent.h>
#include <norbel/exchange/KVORGkScaledGeometryExporter.h>
#include <norbel/exchange/gk_engine.h>
#include <norbel/exchange/gk_machine.h>
#include <norbel/framework/KVORConverter.h>
#include <norbel/surfaces/gk_surface.h>
#include <norbel/surfaces/gk_sweptsurface.h>

namespace {

/// An entry in each of the three registries.
struct Model {
  KVORCurve2DHandle pcurve = KVORCurve2D::Create(new KVORLine2D({0, 0}, {1, 0}), {});
  KVORCurve3DHandle profile = KVORCurve3D::Create(new KVORLine3D({1, 2, 3}, {1, 0, 0}), nullptr);
  Gk_Surface3Handle surface =
      Gk_Surface3::Create(new Gk_SweptSurface3({profile, {0, 0, 2}}), true, {});

  bool isExported() const {
    KVORGkScaledGeometryExporter exporter(nullptr);
    KVORIdentifier const id(reinterpret_cast<void*>(surface->GetPersistentIdentifier()), "",
                            nullptr);
    KVORIdentifier curve;
    double root[3];
    double direction[3];
    return exporter.GetExtrudedSurfaceData(id, direction, curve) == 0 &&
           exporter.GetLinearCurveData(curve, root, direction) == 0 && root[2] == 3;
  }
};

Model const staticModel;
Gk_Engine const staticEngine("Module");

}  // namespace

extern "C" {

/// Touches all process-wide state, and leaves the engines running. Returns how often the system
/// engine had been started before, or −1 when the geometry is not found.
int convert() {
  int const earlierStarts = Gk_System::Instance.startCount();
  Gk_Machine::startAllEngines();
  Gk_OptionDoc::storeOption("GetCorrectSurfaceSpan", true);
  Gk_ObserverUtil::OndrexPhase =
      Gk_ObservableDoc::addObservable("A phase with a long name", Gk_Observer::kUntyped);
  KVORConverter::GetDocumentFactory();
  KVORBRepFailedEntityEvent::Fire({}, 1, "a failure that nobody listens to");
  return staticModel.isExported() ? earlierStarts : -1;
}

void* makeModel() { return new Model; }

/// Returns whether the model could still be exported, and the option was still there.
bool releaseModel(void* model) {
  bool const wasExported = static_cast<Model*>(model)->isExported();
  delete static_cast<Model*>(model);
  return wasExported && Gk_OptionDoc::fetchOption("GetCorrectSurfaceSpan");
}
}
