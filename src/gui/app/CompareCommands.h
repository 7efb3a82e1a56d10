#pragma once

class CSetupApp;
class OrSetup_482_Doc;

// Comparing the active setup with another setup file (File > "Vergleichen
// mit...") or with the transmitter's setup (Device > "Mit Messumformer
// vergleichen"; the transmitter's setup is read into a document of its own,
// the active one stays as it is).
namespace CompareCommands {

// Registers the two commands.
void Register(CSetupApp& app);
// Reads the transmitter's setup and shows the differences to doc.
void CompareWithDevice(CSetupApp& app, OrSetup_482_Doc& doc);
// After a successful send: asks (25107) and compares on Yes.
void OfferAfterSend(CSetupApp& app, OrSetup_482_Doc& doc);

} // namespace CompareCommands
