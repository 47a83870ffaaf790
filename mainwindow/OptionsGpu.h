#pragma once
// What the preferences need of the OpenCL layer: whether it has a context,
// whether the last start-up attempt finished ("InitOK"), a fresh start and
// the GPU switch. The program's is the real layer (OpenCLlayout); tests give
// a fake, so that no OpenCL library is needed to test the dialog.

class OptionsGpu {
public:
    virtual ~OptionsGpu();

    virtual bool hasContext() const;
    // "InitOK" as the layer reads it (true when the key is missing).
    virtual bool initOK() const;
    // A new attempt to bring OpenCL up, guarded by "InitOK" so that a crash
    // during the attempt switches the next start-up's attempt off; the modes'
    // programs are queued and compiled when a context came up.
    virtual void start();
    virtual void setUseGPU(bool on);
};
