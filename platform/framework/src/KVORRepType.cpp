#include <norbel/framework/KVORRepType.h>

KVORRepType const KvorBRep("BRep");
KVORRepType const KvorAssembly("Assembly");
KVORRepType const KvorVisualization("Visualization");
KVORRepType const KvorMesh("Mesh");
KVORRepType const KvorPMI("PMI");
KVORRepType const KvorManufacturing("Manufacturing");
KVORRepType const KvorDocumentFeature("DocumentFeature");
KVORRepType const KvorHeader("Header");
KVORRepType const KvorGeometry("Geometry");
