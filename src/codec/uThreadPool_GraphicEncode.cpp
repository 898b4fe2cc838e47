/*
 * Encodes one run of consecutive frames into its own temporary file. Each frame is loaded, fitted
 * to the device size and passed to a compressor made for the model. The thread pool's tasks run
 * this same function on worker threads: AssignTask copies the segment's bounds into a task slot,
 * and DoWork calls the function with the shared job and the task's stop request.
 */
#include "codec/uThreadPool_GraphicEncode.h"

#include "base/Translate.h"

#include "codec/uBitmap.h"
#include "codec/uGraphicCompressFactory.h"
#include "codec/uGraphicStretch.h"
#include "codec/uPictureFit.h"
#include "codec/uStream.h"

#include <stdexcept>

// Compressor, stream, scaler and bitmap are all local, so concurrent calls share only the
// read-only Job. Frames First through Last are inclusive; with First greater than Last, no frame
// is compressed.
void EncodeFrameRange(const TGraphicEncodeJob& Job, int First, int Last,
                      const std::string& TempFile, int ProgressStep,
                      const std::function<bool()>& Stop) {
    std::unique_ptr<TGraphicCompressBase> compressor = CreateGraphicCompress(Job.ModelName);
    if (!compressor)
        throw std::runtime_error(
            Tr(QCoreApplication::translate("FrameCompressor", "model %1 has no frame compressor")
                   .arg(Q(Job.ModelName))));
    TFileOutStream temp(TempFile);
    TGraphicStretch stretch;
    TBitmap bitmap;
    compressor->SetQuality(Job.Quality);
    // The compressor keeps a raw pointer to the stream, and both live until the function returns.
    compressor->Stream = &temp;
    for (int c = First; c <= Last; ++c) {
        // The check runs between frames. A stop returns without Close, leaving the file to the
        // stream's destructor.
        if (Stop && Stop())
            return;
        const std::string file = Job.FrameFile(static_cast<size_t>(c));
        try {
            bitmap.LoadFromFile(file);
            FitPicture(bitmap, stretch, static_cast<uint16_t>(Job.Width),
                       static_cast<uint16_t>(Job.Height), Job.Fit, Job.Aspect);
            compressor->CompressFrame(bitmap, file);
        } catch (const std::exception& e) {
            // The message of a bitmap error names the file already; say which frame too.
            throw std::runtime_error(
                Tr(QCoreApplication::translate("FrameCompressor", "frame %1 (%2): %3")
                       .arg(QString::number(c), Q(file), Q(e.what()))));
        }
        // Steps follow the absolute frame index. With a step of 10, frames 25 to 40 step at 30 and
        // 40.
        if (ProgressStep > 0 && c % ProgressStep == 0 && Job.StepProgress)
            Job.StepProgress();
    }
    // The explicit Close makes a failed final flush throw rather than go unnoticed.
    temp.Close();
}

void TThreadTask_GraphicEncode::DoWork() {
    if (!Job)
        throw std::logic_error("encode task started without its job");
    EncodeFrameRange(*Job, FirstFrame, LastFrame, TempFile, ProgressStep,
                     [this] { return StopRequested(); });
}

TThreadPool_GraphicEncode::TThreadPool_GraphicEncode(const TGraphicEncodeJob& Job) : Job_(Job) {
    // Every pool thread is made as a TThreadTask_GraphicEncode, which the cast in AssignTask
    // relies on.
    TaskClass = [] { return std::make_unique<TThreadTask_GraphicEncode>(); };
}

// The task's data is expected to be a TGraphicEncodeTaskData. Its fields are copied into the
// slot's thread, along with a pointer to the pool's job.
void TThreadPool_GraphicEncode::AssignTask(int Slot, TPendingTask& Task) {
    auto* thread = static_cast<TThreadTask_GraphicEncode*>(Threads[static_cast<size_t>(Slot)]);
    auto* data = static_cast<TGraphicEncodeTaskData*>(Task.Data.get());
    thread->FirstFrame = data->FirstFrame;
    thread->LastFrame = data->LastFrame;
    thread->TempFile = data->TempFile;
    thread->ProgressStep = data->ProgressStep;
    thread->Job = &Job_;
}
