<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en_US">
<context>
    <name>Choice</name>
    <message>
        <location filename="../src/settings/FrameParamRules.cpp" line="+10"/>
        <source>最好</source>
        <translation>Best</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>中等</source>
        <translation>Medium</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>较低</source>
        <translation>Lower</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.cpp" line="+74"/>
        <source>单声道</source>
        <translation>Mono</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>双声道</source>
        <translation>Stereo</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>教育类场景</source>
        <translation>Teaching scenes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>动作类场景</source>
        <translation>Action scenes</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.h" line="+72"/>
        <source>多媒体娱乐</source>
        <translation>Multimedia entertainment</translation>
    </message>
</context>
<context>
    <name>Convert</name>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="+78"/>
        <source>the file cannot be read (%1)</source>
        <translation>the file cannot be read (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>this is a folder, not a video file</source>
        <translation>this is a folder, not a video file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is a named pipe (FIFO), not a video file</source>
        <translation>this is a named pipe (FIFO), not a video file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this is a device, not a video file</source>
        <translation>this is a device, not a video file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is a socket, not a video file</source>
        <translation>this is a socket, not a video file</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+223"/>
        <location filename="../src/base/FileLock.h" line="+47"/>
        <source>this is not a regular file</source>
        <translation>this is not a regular file</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>the disk holding %1 is full (%2 KB free); free some space and convert it again</source>
        <translation>the disk holding %1 is full (%2 KB free); free some space and convert it again</translation>
    </message>
    <message>
        <location line="+75"/>
        <source>interrupted; everything this run made is removed</source>
        <translation>interrupted; everything this run made is removed</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>the name holds a line break, which the frame extraction&apos;s job script cannot carry; rename the file</source>
        <translation>the name holds a line break, which the frame extraction&apos;s job script cannot carry; rename the file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</source>
        <translation>the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>the model %1 takes no device video; choose LM63, LM52 or LM41</source>
        <translation>the model %1 takes no device video; choose LM63, LM52 or LM41</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the quality must be from 1 to 100 (got %1)</source>
        <translation>the quality must be from 1 to 100 (got %1)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the frame rate must be from 1 to 30 (got %1)</source>
        <translation>the frame rate must be from 1 to 30 (got %1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the delay time must be from -60000 to 60000 ms (got %1)</source>
        <translation>the delay time must be from -60000 to 60000 ms (got %1)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the picture size must be from 1x1 to 4096x4096 (got %1x%2)</source>
        <translation>the picture size must be from 1x1 to 4096x4096 (got %1x%2)</translation>
    </message>
    <message>
        <location line="+28"/>
        <location filename="../src/base/FileLock.h" line="-7"/>
        <source>the file cannot be opened (%1)</source>
        <translation>the file cannot be opened (%1)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>another conversion of this video is running; convert it again when that one has finished</source>
        <translation>another conversion of this video is running; convert it again when that one has finished</translation>
    </message>
    <message>
        <location line="+34"/>
        <location line="+35"/>
        <source>the video holds no frame</source>
        <translation>the video holds no frame</translation>
    </message>
    <message>
        <location line="-27"/>
        <source>the file holds %1 frames although its header announces %2%3</source>
        <translation>the file holds %1 frames although its header announces %2%3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source> (the file is cut short)</source>
        <translation> (the file is cut short)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the path through bitmap files (--via-frames) takes AVI files only; this file is converted when it is left out</source>
        <translation>the path through bitmap files (--via-frames) takes AVI files only; this file is converted when it is left out</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>the working folder %1 cannot be opened (%2)</source>
        <translation>the working folder %1 cannot be opened (%2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>another conversion is working in the folder %1 (a video beside this one whose name starts with &quot;%2.&quot;); convert this one again when that one has finished</source>
        <translation>another conversion is working in the folder %1 (a video beside this one whose name starts with &quot;%2.&quot;); convert this one again when that one has finished</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the working folder %1 cannot be created (%2)</source>
        <translation>the working folder %1 cannot be created (%2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+8"/>
        <source>the folder %1 is in the way: the conversion works in a folder of that name beside the video, and this one was not made by it; rename or move it</source>
        <translation>the folder %1 is in the way: the conversion works in a folder of that name beside the video, and this one was not made by it; rename or move it</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the working folder %1 left by an interrupted conversion cannot be removed (%2)</source>
        <translation>the working folder %1 left by an interrupted conversion cannot be removed (%2)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the working folder %1 cannot be written</source>
        <translation>the working folder %1 cannot be written</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the working folder %1 cannot be written (%2)</source>
        <translation>the working folder %1 cannot be written (%2)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>the subtitles are taken from the video&apos;s own subtitle stream</source>
        <translation>the subtitles are taken from the video&apos;s own subtitle stream</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1; it is converted without subtitles</source>
        <translation>%1; it is converted without subtitles</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the sound file %1 cannot be read (%2)</source>
        <translation>the sound file %1 cannot be read (%2)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the sound is taken from %1</source>
        <translation>the sound is taken from %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1 is not an MP3 file and stays untouched; the sound is taken from the video</source>
        <translation>%1 is not an MP3 file and stays untouched; the sound is taken from the video</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>its sound cannot be extracted</source>
        <translation>its sound cannot be extracted</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>its sound cannot be extracted: %1</source>
        <translation>its sound cannot be extracted: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the extracted sound cannot be kept (%1)</source>
        <translation>the extracted sound cannot be kept (%1)</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>the video has no sound track; it is converted without sound</source>
        <translation>the video has no sound track; it is converted without sound</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>no frame could be extracted</source>
        <translation>no frame could be extracted</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>the video is damaged beyond use: %1</source>
        <translation>the video is damaged beyond use: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>the video is damaged: %1; the device video shows the picture before each one the decoder refused</source>
        <translation>the video is damaged: %1; the device video shows the picture before each one the decoder refused</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>only %1 of its %2 frames could be extracted; the file is damaged</source>
        <translation>only %1 of its %2 frames could be extracted; the file is damaged</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>only %1 of its %2 frames could be extracted; the device video is shorter than the source</source>
        <translation>only %1 of its %2 frames could be extracted; the device video is shorter than the source</translation>
    </message>
    <message>
        <location line="+96"/>
        <source>the device video cannot be put in place as %1 (%2)</source>
        <translation>the device video cannot be put in place as %1 (%2)</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviDirectFrameSource.cpp" line="+12"/>
        <source>the direct frame source hands its pictures to the encoder</source>
        <translation>the direct frame source hands its pictures to the encoder</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>direct frame source without AVI values, profile or frame list</source>
        <translation>direct frame source without AVI values, profile or frame list</translation>
    </message>
    <message>
        <location line="+15"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+180"/>
        <source>正在进行视频编码......</source>
        <translation>Encoding the video......</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+34"/>
        <source>this frame source writes bitmap files; run it with Run</source>
        <translation>this frame source writes bitmap files; run it with Run</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="-666"/>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+30"/>
        <location filename="../src/gui/convert/WindowConversions.cpp" line="+95"/>
        <source>the file does not exist</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+4"/>
        <source>正在提取图片，请稍候...</source>
        <translation>Extracting pictures, please wait...</translation>
    </message>
    <message>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="+65"/>
        <location line="+8"/>
        <source>%1: cannot write the %2</source>
        <translation>%1: cannot write the %2</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>frame extraction without a profile, AVI values or frame list</source>
        <translation>frame extraction without a profile, AVI values or frame list</translation>
    </message>
    <message>
        <location line="+113"/>
        <source>no private folder for the job files of the frame extraction</source>
        <translation>no private folder for the job files of the frame extraction</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: %2; the frame extraction is refused</source>
        <translation>%1: %2; the frame extraction is refused</translation>
    </message>
    <message>
        <location filename="../src/acquire/VideoCaptureUnit.cpp" line="+111"/>
        <source>the picture could not be taken</source>
        <translation>the picture could not be taken</translation>
    </message>
    <message>
        <location filename="../src/container/uDirectVideoEncode.cpp" line="+83"/>
        <location filename="../src/container/uVideoEncode.cpp" line="-65"/>
        <source>%1: cannot create the work folder %2 (%3)</source>
        <translation>%1: cannot create the work folder %2 (%3)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: cannot create a work folder beside it</source>
        <translation>%1: cannot create a work folder beside it</translation>
    </message>
    <message>
        <location line="+46"/>
        <source>the frame encoding stopped</source>
        <translation>the frame encoding stopped</translation>
    </message>
    <message>
        <location line="+141"/>
        <source>model %1 has no frame compressor</source>
        <translation>model %1 has no frame compressor</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>frame %1: %2</source>
        <translation>frame %1: %2</translation>
    </message>
    <message>
        <location line="+57"/>
        <location filename="../src/container/uVideoEncode.cpp" line="-45"/>
        <source>no device video file name was given</source>
        <translation>no device video file name was given</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+3"/>
        <source>%1: model %2 takes no device video</source>
        <translation>%1: model %2 takes no device video</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/container/uWriteImage.cpp" line="+71"/>
        <source>%1: the base-frame interval is %2 (frame rate %3); it must be at least 1</source>
        <translation>%1: the base-frame interval is %2 (frame rate %3); it must be at least 1</translation>
    </message>
    <message>
        <location line="+9"/>
        <location filename="../src/container/uVideoEncode.cpp" line="+14"/>
        <source>%1: the frame size %2 x %3 is not possible</source>
        <translation>%1: the frame size %2 x %3 is not possible</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1: no frame could be decoded</source>
        <translation>%1: no frame could be decoded</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: the frame list holds %2 frames but %3 were encoded</source>
        <translation>%1: the frame list holds %2 frames but %3 were encoded</translation>
    </message>
    <message>
        <location filename="../src/container/uGbkText.cpp" line="+17"/>
        <source>the text conversion %1 to %2 is not available</source>
        <translation>the text conversion %1 to %2 is not available</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>the text ends inside a character</source>
        <translation>the text ends inside a character</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>text conversion failed</source>
        <translation>text conversion failed</translation>
    </message>
    <message>
        <location line="+50"/>
        <source>the text is not valid UTF-8</source>
        <translation>the text is not valid UTF-8</translation>
    </message>
    <message>
        <location filename="../src/container/uVideoEncode.cpp" line="-8"/>
        <source>%1: the base-frame interval is %2 (frame rate %3); the frame rate must be at least 1</source>
        <translation>%1: the base-frame interval is %2 (frame rate %3); the frame rate must be at least 1</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: the folder %2 does not exist</source>
        <translation>%1: the folder %2 does not exist</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: a folder of that name is in the way</source>
        <translation>%1: a folder of that name is in the way</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>正在初始化编码...</source>
        <translation>Preparing the encoding...</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>正在进行章节编码......</source>
        <translation>Encoding the chapters......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行基准帧编码......</source>
        <translation>Encoding the base frames......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行字幕编码......</source>
        <translation>Encoding the subtitles......</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>正在进行音频编码......</source>
        <translation>Encoding the sound......</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1: the finished file cannot be put in place (%2)</source>
        <translation>%1: the finished file cannot be put in place (%2)</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteData.cpp" line="+8"/>
        <source>section writer used without an output stream</source>
        <translation>section writer used without an output stream</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the device video would reach 4 GiB, more than its 32-bit offsets can describe; use fewer frames or a smaller sound file</source>
        <translation>%1: the device video would reach 4 GiB, more than its 32-bit offsets can describe; use fewer frames or a smaller sound file</translation>
    </message>
    <message>
        <location filename="../src/core/MediaTranslateControlUnit.cpp" line="+33"/>
        <source>unknown error</source>
        <translation>unknown error</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>转换结束：已生成 %1 个文件</source>
        <translation>Conversion finished: %1 files written</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>（已停止全部转换）</source>
        <translation>(the whole batch was stopped)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>，%1 个文件失败：</source>
        <translation>; %1 files failed:</translation>
    </message>
    <message>
        <location line="+254"/>
        <location line="+9"/>
        <source>the conversion could not start</source>
        <translation>the conversion could not start</translation>
    </message>
    <message>
        <location filename="../src/core/OaviWindowConversion.cpp" line="+129"/>
        <source>the capture needs an open Flash movie or video to name its work folder and its device video after</source>
        <translation>the capture needs an open Flash movie or video to name its work folder and its device video after</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>the model %1 takes no device video</source>
        <translation>the model %1 takes no device video</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1: the capture could not start</source>
        <translation>%1: the capture could not start</translation>
    </message>
    <message>
        <location line="+34"/>
        <source>%1: the capture took no picture</source>
        <translation>%1: the capture took no picture</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>%1: the device video cannot be put in place (%2)</source>
        <translation>%1: the device video cannot be put in place (%2)</translation>
    </message>
    <message>
        <location line="+37"/>
        <source>the folder %1 is in the way: the capture works in a folder of that name beside the source, and this one was not made by it; rename or move it</source>
        <translation>the folder %1 is in the way: the capture works in a folder of that name beside the source, and this one was not made by it; rename or move it</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the work folder %1 cannot be made (%2)</source>
        <translation>the work folder %1 cannot be made (%2)</translation>
    </message>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="+106"/>
        <source>the window has no Flash player to convert from</source>
        <translation>the window has no Flash player to convert from</translation>
    </message>
    <message>
        <location line="+163"/>
        <source>open a Flash movie or a video to capture, or add AVI files to the list</source>
        <translation>open a Flash movie or a video to capture, or add AVI files to the list</translation>
    </message>
    <message>
        <location filename="../src/base/ConvertQueue.cpp" line="+165"/>
        <source>the conversion failed</source>
        <translation>the conversion failed</translation>
    </message>
    <message>
        <location filename="../src/base/FileLock.h" line="+12"/>
        <source>another conversion of this file is running</source>
        <translation>another conversion of this file is running</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteChapter.cpp" line="+57"/>
        <source>%1: damaged frame record at offset %2 (its length cannot be read)</source>
        <translation>%1: damaged frame record at offset %2 (its length cannot be read)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: frame record at offset %2 runs past the end of the segment</source>
        <translation>%1: frame record at offset %2 runs past the end of the segment</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>base-frame interval below 1</source>
        <translation>base-frame interval below 1</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteImage.cpp" line="+15"/>
        <source>frame %1 is not in the frame list</source>
        <translation>frame %1 is not in the frame list</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1: the encoded segments do not cover the frames</source>
        <translation>%1: the encoded segments do not cover the frames</translation>
    </message>
    <message>
        <location line="+100"/>
        <source>%1: the frame encoding ended without finishing the file</source>
        <translation>%1: the frame encoding ended without finishing the file</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1: the encoded segment cannot be opened</source>
        <translation>%1: the encoded segment cannot be opened</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: the encoded segment cannot be read</source>
        <translation>%1: the encoded segment cannot be read</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>%1: reading the encoded segment failed</source>
        <translation>%1: reading the encoded segment failed</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSound.cpp" line="+25"/>
        <source>%1: the sound file cannot be read (%2)</source>
        <translation>%1: the sound file cannot be read (%2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: the sound file cannot be opened</source>
        <translation>%1: the sound file cannot be opened</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: reading the sound file failed</source>
        <translation>%1: reading the sound file failed</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="+281"/>
        <location line="+5"/>
        <source>%1: the subtitle file cannot be read</source>
        <translation>%1: the subtitle file cannot be read</translation>
    </message>
</context>
<context>
    <name>File</name>
    <message>
        <location filename="../src/codec/uBitmap.cpp" line="+17"/>
        <location filename="../src/codec/uStream.cpp" line="+181"/>
        <source>%1: %2</source>
        <translation>%1: %2</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>picture size %1 x %2 is out of range</source>
        <translation>picture size %1 x %2 is out of range</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>not a BMP file (no &quot;BM&quot; signature)</source>
        <translation>not a BMP file (no &quot;BM&quot; signature)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, no header)</source>
        <translation>truncated BMP file (%1 bytes, no header)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>unsupported BMP header of %1 bytes</source>
        <translation>unsupported BMP header of %1 bytes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, header incomplete)</source>
        <translation>truncated BMP file (%1 bytes, header incomplete)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>invalid picture size %1 x %2</source>
        <translation>invalid picture size %1 x %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>picture size %1 x %2 is too large (at most %3 in each direction)</source>
        <translation>picture size %1 x %2 is too large (at most %3 in each direction)</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>truncated BMP file (colour masks missing)</source>
        <translation>truncated BMP file (colour masks missing)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>unsupported 16-bit colour masks</source>
        <translation>unsupported 16-bit colour masks</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>compressed BMP files are not supported (compression %1)</source>
        <translation>compressed BMP files are not supported (compression %1)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unsupported colour depth of %1 bits per pixel (24 or 16 needed)</source>
        <translation>unsupported colour depth of %1 bits per pixel (24 or 16 needed)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>pixel data offset %1 is invalid</source>
        <translation>pixel data offset %1 is invalid</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>truncated BMP file (%1 bytes, pixel data needs %2)</source>
        <translation>truncated BMP file (%1 bytes, pixel data needs %2)</translation>
    </message>
    <message>
        <location filename="../src/codec/uStream.cpp" line="-127"/>
        <source>memory stream: seek to %1 beyond its end (%2 bytes)</source>
        <translation>memory stream: seek to %1 beyond its end (%2 bytes)</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>cannot seek</source>
        <translation>cannot seek</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>cannot tell its size</source>
        <translation>cannot tell its size</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: %2 (%3)</source>
        <translation>%1: %2 (%3)</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: write after the file was closed</source>
        <translation>%1: write after the file was closed</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot write %1 bytes at offset %2</source>
        <translation>cannot write %1 bytes at offset %2</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: seek after the file was closed</source>
        <translation>%1: seek after the file was closed</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: seek to %2 beyond its end (%3 bytes)</source>
        <translation>%1: seek to %2 beyond its end (%3 bytes)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>cannot seek to offset %1</source>
        <translation>cannot seek to offset %1</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>cannot complete writing</source>
        <translation>cannot complete writing</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: cannot create the file (%2)</source>
        <translation>%1: cannot create the file (%2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>cannot write %1 bytes (%2)</source>
        <translation>cannot write %1 bytes (%2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>cannot complete writing (%1)</source>
        <translation>cannot complete writing (%1)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1: cannot open the file (%2)</source>
        <translation>%1: cannot open the file (%2)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: cannot read the file</source>
        <translation>%1: cannot read the file</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>%1: cannot replace the file (%2)</source>
        <translation>%1: cannot replace the file (%2)</translation>
    </message>
</context>
<context>
    <name>FileList</name>
    <message>
        <location filename="../src/acquire/uFileListModel.cpp" line="+118"/>
        <source>视频文件：%1<byte value="xd"/>
有无字幕：%2<byte value="xd"/>
有无音频：%3</source>
        <translation>Video file: %1<byte value="xd"/>
Subtitles: %2<byte value="xd"/>
Sound: %3<byte value="xd"/>
Subtitles: %2<byte value="xd"/>
Sound: %3<byte value="xd"/>
Subtitles: %2<byte value="xd"/>
Sound: %3<byte value="xd"/>
Subtitles: %2<byte value="xd"/>
Sound: %3</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>第%1项没有提取音频!</source>
        <translation>Item %1 has no extracted sound!</translation>
    </message>
    <message>
        <location filename="../src/acquire/uFileListModel.h" line="+41"/>
        <source>索引</source>
        <translation>No.</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>视频文件</source>
        <translation>Video file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>有无字幕</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>有无音频</source>
        <translation>Sound</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>有</source>
        <translation>yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无</source>
        <translation>no</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>正在提取音频......</source>
        <translation>Extracting the sound......</translation>
    </message>
</context>
<context>
    <name>FrameCompressor</name>
    <message>
        <location filename="../src/codec/uGraphicCompress.cpp" line="+19"/>
        <source>frame compressor: no output stream was given</source>
        <translation>frame compressor: no output stream was given</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>frame</source>
        <translation>frame</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: empty picture (%2 x %3)</source>
        <translation>%1: empty picture (%2 x %3)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: frame of %2 x %3 = %4 pixels is larger than the %5 pixels this format can address</source>
        <translation>%1: frame of %2 x %3 = %4 pixels is larger than the %5 pixels this format can address</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: frame size %2 x %3 differs from the previous frame&apos;s %4 x %5</source>
        <translation>%1: frame size %2 x %3 differs from the previous frame&apos;s %4 x %5</translation>
    </message>
    <message>
        <location filename="../src/codec/uGraphicCompress_LM52.cpp" line="+60"/>
        <source>LM52: run of %1 pixels cannot be written</source>
        <translation>LM52: run of %1 pixels cannot be written</translation>
    </message>
    <message>
        <location filename="../src/codec/uGraphicCompress_LM52A.cpp" line="+77"/>
        <source>JPEG: empty picture (%1 x %2)</source>
        <translation>JPEG: empty picture (%1 x %2)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>JPEG encoding failed: %1</source>
        <translation>JPEG encoding failed: %1</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: JPEG picture too large for a frame record</source>
        <translation>%1: JPEG picture too large for a frame record</translation>
    </message>
    <message>
        <location filename="../src/codec/uThreadPool_GraphicEncode.cpp" line="+19"/>
        <source>model %1 has no frame compressor</source>
        <translation>model %1 has no frame compressor</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>frame %1 (%2): %3</source>
        <translation>frame %1 (%2): %3</translation>
    </message>
</context>
<context>
    <name>FrameRecord</name>
    <message>
        <location filename="../src/codec/uGraphicDecode.cpp" line="+40"/>
        <source>record ends inside %1</source>
        <translation>record ends inside %1</translation>
    </message>
    <message>
        <location line="+30"/>
        <location line="+1"/>
        <location line="+3"/>
        <source>a block mark</source>
        <translation>a block mark</translation>
    </message>
    <message>
        <location line="-1"/>
        <source>unknown mark in a delta payload</source>
        <translation>unknown mark in a delta payload</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>block number %1 does not increase</source>
        <translation>block number %1 does not increase</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>the packed grey levels</source>
        <translation>the packed grey levels</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>extra bytes after the packed grey levels</source>
        <translation>extra bytes after the packed grey levels</translation>
    </message>
    <message>
        <location line="+10"/>
        <location line="+16"/>
        <source>a change</source>
        <translation>a change</translation>
    </message>
    <message>
        <location line="-14"/>
        <source>change before the first block mark</source>
        <translation>change before the first block mark</translation>
    </message>
    <message>
        <location line="+5"/>
        <location line="+62"/>
        <source>pixel offset %1 out of range</source>
        <translation>pixel offset %1 out of range</translation>
    </message>
    <message>
        <location line="-56"/>
        <location line="+69"/>
        <source>pixel %1 lies outside the frame</source>
        <translation>pixel %1 lies outside the frame</translation>
    </message>
    <message>
        <location line="-63"/>
        <source>grey level %1 out of range</source>
        <translation>grey level %1 out of range</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>a run</source>
        <translation>a run</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>a run length</source>
        <translation>a run length</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>run of length 0</source>
        <translation>run of length 0</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>run of %1 pixels goes past the end of the frame</source>
        <translation>run of %1 pixels goes past the end of the frame</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>runs cover %1 of %2 pixels</source>
        <translation>runs cover %1 of %2 pixels</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>a group</source>
        <translation>a group</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>group before the first block mark</source>
        <translation>group before the first block mark</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>group starts at pixel %1, not after the previous one</source>
        <translation>group starts at pixel %1, not after the previous one</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>a group of colour words</source>
        <translation>a group of colour words</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>picture does not start with a JPEG start-of-image marker</source>
        <translation>picture does not start with a JPEG start-of-image marker</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>picture does not end with a JPEG end-of-image marker</source>
        <translation>picture does not end with a JPEG end-of-image marker</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>damaged JPEG picture: %1</source>
        <translation>damaged JPEG picture: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>JPEG picture of %1 x %2 instead of the frame size %3 x %4</source>
        <translation>JPEG picture of %1 x %2 instead of the frame size %3 x %4</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 (at byte %2)</source>
        <translation>%1 (at byte %2)</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>the frame stream ends inside a record length</source>
        <translation>the frame stream ends inside a record length</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+24"/>
        <source>record length %1 is too small</source>
        <translation>record length %1 is too small</translation>
    </message>
    <message>
        <location line="-19"/>
        <location line="+23"/>
        <source>record length %1 goes past the end (%2 bytes left)</source>
        <translation>record length %1 goes past the end (%2 bytes left)</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>the frame stream ends inside a record head</source>
        <translation>the frame stream ends inside a record head</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>no frame head mark FF 02</source>
        <translation>no frame head mark FF 02</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>invalid frame size %1 x %2</source>
        <translation>invalid frame size %1 x %2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>end mark of the frame stream instead of a record</source>
        <translation>end mark of the frame stream instead of a record</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>record length %1 differs from the %2 bytes given</source>
        <translation>record length %1 differs from the %2 bytes given</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>no frame type mark FF 04</source>
        <translation>no frame type mark FF 04</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown frame type %1</source>
        <translation>unknown frame type %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>no frame end mark FF 01</source>
        <translation>no frame end mark FF 01</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>frame too large for delta addressing</source>
        <translation>frame too large for delta addressing</translation>
    </message>
</context>
<context>
    <name>GridRow</name>
    <message>
        <location filename="../src/core/MainWindowRules.cpp" line="+124"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+39"/>
        <source>左上角横坐标</source>
        <translation>Left</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>左上角纵坐标</source>
        <translation>Top</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>高度</source>
        <translation>Height</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>宽度</source>
        <translation>Width</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="-5"/>
        <source>采样区域左上角横坐标</source>
        <translation>Sampling area left</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>采样区域左上角纵坐标</source>
        <translation>Sampling area top</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+1"/>
        <source>采样区域高度</source>
        <translation>Sampling area height</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>采样区域宽度</source>
        <translation>Sampling area width</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域左上角横坐标</source>
        <translation>Target area left</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域左上角纵坐标</source>
        <translation>Target area top</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域高度</source>
        <translation>Target area height</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域宽度</source>
        <translation>Target area width</translation>
    </message>
    <message>
        <location filename="../src/gui/SettingsForm.cpp" line="+436"/>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+7"/>
        <source>输出视频宽度</source>
        <translation>Output video width</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+1"/>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="+2"/>
        <source>输出视频高度</source>
        <translation>Output video height</translation>
    </message>
    <message>
        <location filename="../src/playback/OAVIRectSettingUnit.cpp" line="-46"/>
        <location filename="../src/settings/GridRowRules.cpp" line="+14"/>
        <source>%1(范围%2-%3)</source>
        <translation>%1 (range %2-%3)</translation>
    </message>
    <message>
        <location filename="../src/playback/OAVIRectSettingUnit.h" line="+59"/>
        <source>采样区域</source>
        <translation>Sampling area</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>视频输出设置</source>
        <translation>Video output</translation>
    </message>
</context>
<context>
    <name>MainWindow</name>
    <message>
        <location filename="../src/core/MainWindowRules.cpp" line="-48"/>
        <source>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：%1%</source>
        <translation>Zoom (from 0% up to 100%)<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>放大比例(范围从0%至100%)<byte value="xd"/>
当前比例：100%(恢复原始尺寸)</source>
        <translation>Zoom (from 0% up to 100%)<byte value="xd"/>
Current scale: 100% (original size)<byte value="xd"/>
Current scale: 100% (original size)<byte value="xd"/>
Current scale: 100% (original size)<byte value="xd"/>
Current scale: 100% (original size)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>每次放大 5%<byte value="xd"/>
当前比例：%1%</source>
        <translation>Zoom in by 5% each time<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%<byte value="xd"/>
Current scale: %1%</translation>
    </message>
</context>
<context>
    <name>Media</name>
    <message>
        <location filename="../src/acquire/uAviProbe.cpp" line="+30"/>
        <source>the file cannot be opened</source>
        <translation>the file cannot be opened</translation>
    </message>
    <message>
        <location line="+115"/>
        <source>the file is too short for an AVI header</source>
        <translation>the file is too short for an AVI header</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>not an AVI file</source>
        <translation>not an AVI file</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the AVI file holds no video stream</source>
        <translation>the AVI file holds no video stream</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the AVI header holds no usable frame duration or size</source>
        <translation>the AVI header holds no usable frame duration or size</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>the video lasts longer than can be handled</source>
        <translation>the video lasts longer than can be handled</translation>
    </message>
    <message>
        <location filename="../src/acquire/uDirectFrameSource.cpp" line="+131"/>
        <source>the source file does not exist</source>
        <translation>the source file does not exist</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>not a readable video file (%1)</source>
        <translation>not a readable video file (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+69"/>
        <source>its streams cannot be read (%1)</source>
        <translation>its streams cannot be read (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>it holds no decodable video stream</source>
        <translation>it holds no decodable video stream</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>its video decoder cannot be set up</source>
        <translation>its video decoder cannot be set up</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>its video decoder cannot be opened (%1)</source>
        <translation>its video decoder cannot be opened (%1)</translation>
    </message>
    <message>
        <location line="+3"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+12"/>
        <source>its video has no picture size</source>
        <translation>its video has no picture size</translation>
    </message>
    <message>
        <location line="+8"/>
        <location filename="../src/acquire/uMediaProbe.cpp" line="+6"/>
        <source>its video has no frame rate</source>
        <translation>its video has no frame rate</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>a picture of its video has no size</source>
        <translation>a picture of its video has no size</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>its pictures cannot be converted to 24-bit colour</source>
        <translation>its pictures cannot be converted to 24-bit colour</translation>
    </message>
    <message>
        <location line="+66"/>
        <source>direct frame source run before it was opened</source>
        <translation>direct frame source run before it was opened</translation>
    </message>
    <message>
        <location line="+52"/>
        <location line="+14"/>
        <source>its frames near an extraction chunk boundary cannot be taken in order</source>
        <translation>its frames near an extraction chunk boundary cannot be taken in order</translation>
    </message>
    <message>
        <location filename="../src/acquire/uMediaProbe.cpp" line="-35"/>
        <source>the file does not exist</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>not a video file that can be read (%1)</source>
        <translation>not a video file that can be read (%1)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>it holds no video stream</source>
        <translation>it holds no video stream</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>its video&apos;s frame rate of %1 frames per second cannot be used</source>
        <translation>its video&apos;s frame rate of %1 frames per second cannot be used</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the length of its video is unknown</source>
        <translation>the length of its video is unknown</translation>
    </message>
    <message>
        <location line="+106"/>
        <location line="+5"/>
        <source>its subtitles cannot be read (%1)</source>
        <translation>its subtitles cannot be read (%1)</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>its subtitle decoder cannot be set up</source>
        <translation>its subtitle decoder cannot be set up</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>its subtitle decoder cannot be opened (%1)</source>
        <translation>its subtitle decoder cannot be opened (%1)</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>its subtitles cannot be written to %1</source>
        <translation>its subtitles cannot be written to %1</translation>
    </message>
    <message>
        <location filename="../src/playback/MediaPlayerUnit.cpp" line="+24"/>
        <source>当前时间/总时间: %1/%2</source>
        <translation>Time / length: %1/%2</translation>
    </message>
    <message>
        <location filename="../src/playback/RateControlUnit.cpp" line="+74"/>
        <source>当前时间/总时间: %1    </source>
        <translation>Time / length: %1    </translation>
    </message>
</context>
<context>
    <name>MediaKind</name>
    <message>
        <location filename="../src/core/MainWindowRules.h" line="+84"/>
        <location filename="../src/playback/MediaPlayerControlUnit.h" line="+27"/>
        <source>OFlash媒体</source>
        <translation>OFlash media</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/playback/MediaPlayerControlUnit.h" line="+1"/>
        <source>OAVI媒体</source>
        <translation>OAVI media</translation>
    </message>
</context>
<context>
    <name>MessageBox</name>
    <message>
        <location filename="../src/acquire/uFileListModel.h" line="-3"/>
        <source>没有加入视频文件，请重新添加!</source>
        <translation>No video files were added. Please add some!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无效操作</source>
        <translation>Invalid operation</translation>
    </message>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="+96"/>
        <location line="+25"/>
        <location line="+22"/>
        <location line="+26"/>
        <source>字幕错误</source>
        <translation>Subtitle error</translation>
    </message>
    <message>
        <location line="-4"/>
        <source>字幕提示</source>
        <translation>Subtitle note</translation>
    </message>
    <message>
        <location filename="../src/core/MediaTranslateControlUnit.cpp" line="-385"/>
        <source>当前机型不能实现OAVI压缩，请重新选择机型!</source>
        <translation>The current model cannot play OAVI videos. Please choose another model!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>机型选择错误</source>
        <translation>Wrong model</translation>
    </message>
    <message>
        <location line="+1"/>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="-88"/>
        <location line="+8"/>
        <location line="+8"/>
        <source>转换失败</source>
        <translation>Conversion failed</translation>
    </message>
    <message>
        <location filename="../src/core/PublicUnit.cpp" line="+98"/>
        <location line="+17"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="-16"/>
        <location line="+8"/>
        <location line="+6"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="-12"/>
        <source>中止</source>
        <translation>Abort</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+10"/>
        <source>重试</source>
        <translation>Retry</translation>
    </message>
    <message>
        <location line="-9"/>
        <source>忽略</source>
        <translation>Ignore</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+4"/>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="-3"/>
        <location line="+4"/>
        <source>否</source>
        <translation>No</translation>
    </message>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="+7"/>
        <source>转换结束</source>
        <translation>Conversion finished</translation>
    </message>
    <message>
        <location filename="../src/gui/playback/MainWindowPlayback.cpp" line="+328"/>
        <source>无法播放</source>
        <translation>Cannot play</translation>
    </message>
    <message>
        <location filename="../src/oflash/CompileControlUnit.cpp" line="+64"/>
        <source>警告</source>
        <translation>Warning</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.h" line="+40"/>
        <source>操作提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>您需要用声音编辑工具把生成的声音文件分割成脚本中指定的声音文件(通过查找相对静音点进行分割)，再用编译工具对脚本进行编译。这种处理方式让声音在间隔播放时更流畅，但是需要手工去处理声音分割和编译。如果需要采用自动处理方式，请设置[参数设置]中声音采样间隔参数!</source>
        <translation>Split the sound file that was made into the sound files the script names with a sound editor (cut at the quiet points), then compile the script with the compiler. This way the sound plays more smoothly between pauses, but splitting and compiling must be done by hand. For the automatic way, set the sound sampling interval in [Settings]!</translation>
    </message>
    <message>
        <location filename="../src/settings/FrameParamRules.h" line="+30"/>
        <source>参数设置错误</source>
        <translation>Wrong parameter</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>输入的帧参数值设置不正确，请输入有效的整型值!</source>
        <translation>The frame parameter values are not valid. Please enter whole numbers!</translation>
    </message>
    <message>
        <location filename="../src/settings/SettingsDialogRules.h" line="-22"/>
        <source>数值溢出</source>
        <translation>Value too large</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>声音采样间隔与每秒采样图片张数的乘积不能大于32，请重新选择！</source>
        <translation>The sound sampling interval times the pictures per second must not be more than 32. Please choose again!</translation>
    </message>
</context>
<context>
    <name>OFlash</name>
    <message>
        <location filename="../src/core/FlashWindowConversion.cpp" line="+18"/>
        <source>an OFlash conversion is still finishing; start again when it has ended</source>
        <translation>an OFlash conversion is still finishing; start again when it has ended</translation>
    </message>
    <message>
        <location filename="../src/oflash/CompileControlUnit.cpp" line="+9"/>
        <source>编译完成!</source>
        <translation>Compiled!</translation>
    </message>
    <message>
        <location line="+151"/>
        <source>编译失败!</source>
        <translation>Compiling failed!</translation>
    </message>
    <message>
        <location filename="../src/oflash/CreateIntegralCodeUnit.cpp" line="+17"/>
        <source>%1 is not valid UTF-8 text: %2</source>
        <translation>%1 is not valid UTF-8 text: %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 has a character the GBK code page cannot hold: %2</source>
        <translation>%1 has a character the GBK code page cannot hold: %2</translation>
    </message>
    <message>
        <location filename="../src/oflash/CreateScriptControlUnit.cpp" line="+16"/>
        <source>no script file name given</source>
        <translation>no script file name given</translation>
    </message>
    <message>
        <location filename="../src/oflash/FlashResObjectListUnit.cpp" line="+19"/>
        <location line="+7"/>
        <source>List index out of bounds (%1)</source>
        <translation>List index out of bounds (%1)</translation>
    </message>
    <message>
        <location filename="../src/oflash/TakeoutResControlUnit.cpp" line="+66"/>
        <source>the movie stopped by itself at frame %1 of %2</source>
        <translation>the movie stopped by itself at frame %1 of %2</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>%1: [SamplingParameter] ImageSimplingTimeSpace must be more than 0 ms (it is %2)</source>
        <translation>%1: [SamplingParameter] ImageSimplingTimeSpace must be more than 0 ms (it is %2)</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: [SamplingParameter] SoundSimplingTimeSpace must be more than 0 ms (it is %2)</source>
        <translation>%1: [SamplingParameter] SoundSimplingTimeSpace must be more than 0 ms (it is %2)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: the sampling area [SimplingArea] leaves no picture (%2x%3 pixels inside the sampling frame)</source>
        <translation>%1: the sampling area [SimplingArea] leaves no picture (%2x%3 pixels inside the sampling frame)</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1: the target area [TargetArea] Left %2, Top %3, Width %4, Height %5 does not fit the device screen of %6x%7</source>
        <translation>%1: the target area [TargetArea] Left %2, Top %3, Width %4, Height %5 does not fit the device screen of %6x%7</translation>
    </message>
    <message>
        <location line="+48"/>
        <source>%1; move the movie to a folder whose path has none</source>
        <translation>%1; move the movie to a folder whose path has none</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>%1 is in the way of the work folder: it is not a folder we created</source>
        <translation>%1 is in the way of the work folder: it is not a folder we created</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>%1 already exists and was not made by a run of %2; move it away or rename the movie (nothing was deleted)</source>
        <translation>%1 already exists and was not made by a run of %2; move it away or rename the movie (nothing was deleted)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1 is in the work folder of %2 but was not made by a run of this movie; move it away (nothing was deleted)</source>
        <translation>%1 is in the work folder of %2 but was not made by a run of this movie; move it away (nothing was deleted)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: cannot read the folder (%2)</source>
        <translation>%1: cannot read the folder (%2)</translation>
    </message>
    <message>
        <location line="+26"/>
        <source>%1: cannot remove the result of the earlier run (%2)</source>
        <translation>%1: cannot remove the result of the earlier run (%2)</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: cannot create the folder%2</source>
        <translation>%1: cannot create the folder%2</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: cannot mark the work folder as this run&apos;s</source>
        <translation>%1: cannot mark the work folder as this run&apos;s</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>%1 and the end of the sound it was still playing</source>
        <translation>%1 and the end of the sound it was still playing</translation>
    </message>
    <message>
        <location line="+52"/>
        <location line="+14"/>
        <source>the movie&apos;s last frame</source>
        <translation>the movie&apos;s last frame</translation>
    </message>
    <message>
        <location line="-7"/>
        <source>the movie&apos;s length of %1 s (it loops or jumps back before its last frame)</source>
        <translation>the movie&apos;s length of %1 s (it loops or jumps back before its last frame)</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>the longest sampling time of %1 s ([SamplingParameter] RecordTime or --max-time)</source>
        <translation>the longest sampling time of %1 s ([SamplingParameter] RecordTime or --max-time)</translation>
    </message>
    <message>
        <location line="+17"/>
        <location line="+15"/>
        <source>a stop request</source>
        <translation>a stop request</translation>
    </message>
    <message>
        <location line="+45"/>
        <source>the most pictures a run takes (%1)</source>
        <translation>the most pictures a run takes (%1)</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.cpp" line="+99"/>
        <source>another conversion of this movie is running; convert it again when that one has finished</source>
        <translation>another conversion of this movie is running; convert it again when that one has finished</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>生成OFlash脚本路径:%1</source>
        <translation>OFlash script written to: %1</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdOflash.cpp" line="+151"/>
        <source>interrupted; no courseware was written</source>
        <translation>interrupted; no courseware was written</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>interrupted; what was sampled before it is kept in %1</source>
        <translation>interrupted; what was sampled before it is kept in %1</translation>
    </message>
</context>
<context>
    <name>Progress</name>
    <message>
        <location filename="../src/acquire/OaviConvertJob.cpp" line="+73"/>
        <location line="+7"/>
        <location filename="../src/acquire/OaviDirectFrameSource.cpp" line="+1"/>
        <location line="+12"/>
        <location line="+8"/>
        <location filename="../src/acquire/OaviFrameSource.cpp" line="+1"/>
        <location line="+23"/>
        <location line="+11"/>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="+4"/>
        <location filename="../app/omm/CmdOflash.cpp" line="-61"/>
        <source>frames</source>
        <translation>frames</translation>
    </message>
    <message>
        <location filename="../src/gui/StatusBarControl.cpp" line="+93"/>
        <source>%1/%2 %3  %4/s  %5 s left</source>
        <translation>%1/%2 %3  %4/s  %5 s left</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1/%2 %3  %4/s</source>
        <translation>%1/%2 %3  %4/s</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1/%2 %3  %4 s left</source>
        <translation>%1/%2 %3  %4 s left</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1/%2 %3</source>
        <translation>%1/%2 %3</translation>
    </message>
    <message>
        <location filename="../app/omm/TerminalProgress.cpp" line="+117"/>
        <source>ETA</source>
        <translation>ETA</translation>
    </message>
</context>
<context>
    <name>Settings</name>
    <message>
        <location filename="../src/settings/IniFileUnit.cpp" line="+40"/>
        <source>the settings file %1</source>
        <translation>the settings file %1</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>cannot create its folder: %1</source>
        <translation>cannot create its folder: %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+34"/>
        <source>cannot be written: %1</source>
        <translation>cannot be written: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>cannot be replaced: %1</source>
        <translation>cannot be replaced: %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <location line="+19"/>
        <location line="+18"/>
        <source>cannot be read: %1</source>
        <translation>cannot be read: %1</translation>
    </message>
    <message>
        <location line="-34"/>
        <source>is a folder, not a file</source>
        <translation>is a folder, not a file</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+18"/>
        <source>is not a regular file (a pipe or a device); a settings file must be one</source>
        <translation>is not a regular file (a pipe or a device); a settings file must be one</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>is larger than %1 KB, far more than any settings file; it is not read</source>
        <translation>is larger than %1 KB, far more than any settings file; it is not read</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>grew beyond %1 KB while it was read; it is not read</source>
        <translation>grew beyond %1 KB while it was read; it is not read</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>[%1] %2=%3 is outside %4 to %5; the default %6 is used</source>
        <translation>[%1] %2=%3 is outside %4 to %5; the default %6 is used</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>cannot be read</source>
        <translation>cannot be read</translation>
    </message>
    <message>
        <location line="+54"/>
        <source>[%1] %2=%3 is not a whole number; the default %4 is used</source>
        <translation>[%1] %2=%3 is not a whole number; the default %4 is used</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>cannot store %1/%2</source>
        <translation>cannot store %1/%2</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>cannot be composed</source>
        <translation>cannot be composed</translation>
    </message>
    <message>
        <location filename="../src/settings/SamplingParameterUnit.cpp" line="+12"/>
        <source>采样区域左上角横坐标溢出！</source>
        <translation>The left edge of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角纵坐标溢出！</source>
        <translation>The top edge of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域宽度溢出！</source>
        <translation>The width of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域高度溢出！</source>
        <translation>The height of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角横坐标与宽度之和溢出！</source>
        <translation>The left edge plus the width of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域左上角纵坐标与高度之和溢出！</source>
        <translation>The top edge plus the height of the sampling area is out of range!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域高度不能小于两个象素！</source>
        <translation>The sampling area must be at least two pixels high!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域宽度不能小于两个象素！</source>
        <translation>The sampling area must be at least two pixels wide!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样区域参数合法。</source>
        <translation>The sampling area is valid.</translation>
    </message>
    <message>
        <location line="+284"/>
        <source>%1：左 %2，上 %3，宽 %4，高 %5</source>
        <translation>%1: left %2, top %3, width %4, height %5</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>采样区域超出当前机型的范围，已调整为</source>
        <translation>The sampling area reached past the current model&apos;s screen and was moved to</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>目标区域已随之调整为</source>
        <translation>The target area followed it to</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>目标区域超出当前机型的屏幕，已调整为</source>
        <translation>The target area reached past the current model&apos;s screen and was moved to</translation>
    </message>
    <message>
        <location filename="../src/settings/SystemParameterUnit.cpp" line="+30"/>
        <source>%1: the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</source>
        <translation>%1: the file name has nothing before its first &quot;.&quot;, so no working folder can be named after it; rename the file</translation>
    </message>
</context>
<context>
    <name>Sound</name>
    <message>
        <location filename="../src/sound/BatchDistillSoundUnit.cpp" line="+27"/>
        <source>AVI视频文件： %1</source>
        <translation>AVI video file: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source><byte value="xd"/>
提取声音文件： %1</source>
        <translation><byte value="xd"/>
Extracted sound file: %1<byte value="xd"/>
Extracted sound file: %1<byte value="xd"/>
Extracted sound file: %1<byte value="xd"/>
Extracted sound file: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>正在预提取 (%1) 声音，请等待...</source>
        <translation>Pre-extracting the sound of (%1), please wait...</translation>
    </message>
    <message>
        <location filename="../src/sound/BatchDistillSoundUnit.h" line="+26"/>
        <source>序号</source>
        <translation>No.</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提取AVI声音文件路径</source>
        <translation>AVI sound file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>加载文件</source>
        <translation>Load file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>AVI声音提取失败！</source>
        <translation>AVI sound extraction failed!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>MP3文件(*.MP3)</source>
        <translation>MP3 files (*.MP3)</translation>
    </message>
    <message>
        <location filename="../src/sound/Record_MediaPlayerUnit.cpp" line="+52"/>
        <location line="+43"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+44"/>
        <location line="+91"/>
        <source>%1 %2: %3</source>
        <translation>%1 %2: %3</translation>
    </message>
    <message>
        <location line="-38"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="-86"/>
        <source>the recorder is already recording</source>
        <translation>the recorder is already recording</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+2"/>
        <source>no file name given</source>
        <translation>no file name given</translation>
    </message>
    <message>
        <location filename="../src/sound/Record_MP3PlayerUnit.cpp" line="+10"/>
        <source>the MP3 encoder cannot be set up</source>
        <translation>the MP3 encoder cannot be set up</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>the MP3 encoder refuses 22050 Hz stereo at 32 kbit/s</source>
        <translation>the MP3 encoder refuses 22050 Hz stereo at 32 kbit/s</translation>
    </message>
    <message>
        <location filename="../src/sound/RecordUnit.h" line="+20"/>
        <source>声音设备初始化失败！</source>
        <translation>The sound device could not be started!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保存声音文件出错!</source>
        <translation>The sound file could not be saved!</translation>
    </message>
    <message>
        <location filename="../src/sound/uDistillSound.cpp" line="+145"/>
        <source>the folder cannot be made (%1)</source>
        <translation>the folder cannot be made (%1)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>this is not a folder of its own (a link or a file is in its place)</source>
        <translation>this is not a folder of its own (a link or a file is in its place)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the folder belongs to another user</source>
        <translation>the folder belongs to another user</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>other users can write into the folder</source>
        <translation>other users can write into the folder</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>no private folder for the sound extraction</source>
        <translation>no private folder for the sound extraction</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the sound library there is not this user&apos;s own; it is not loaded</source>
        <translation>the sound library there is not this user&apos;s own; it is not loaded</translation>
    </message>
    <message>
        <location line="+160"/>
        <source>the file does not exist</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <location line="+24"/>
        <location line="+7"/>
        <source>the sound library is missing</source>
        <translation>the sound library is missing</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the video has no sound track</source>
        <translation>the video has no sound track</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>its sound track cannot be decoded</source>
        <translation>its sound track cannot be decoded</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>no sound was extracted</source>
        <translation>no sound was extracted</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>cannot write the sound file (%1)</source>
        <translation>cannot write the sound file (%1)</translation>
    </message>
    <message>
        <location line="+15"/>
        <location line="+6"/>
        <source>not a readable WAV file</source>
        <translation>not a readable WAV file</translation>
    </message>
    <message>
        <location line="+61"/>
        <source>%1: not a readable WAV file</source>
        <translation>%1: not a readable WAV file</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: its sample format cannot be decoded</source>
        <translation>%1: its sample format cannot be decoded</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>%1: its sound cannot be converted to the target format</source>
        <translation>%1: its sound cannot be converted to the target format</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the MP3 encoder cannot be started</source>
        <translation>the MP3 encoder cannot be started</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the MP3 encoder refuses %1 kbit/s at %2 Hz</source>
        <translation>the MP3 encoder refuses %1 kbit/s at %2 Hz</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1: cannot be created</source>
        <translation>%1: cannot be created</translation>
    </message>
    <message>
        <location line="+68"/>
        <source>%1: the MP3 file could not be written</source>
        <translation>%1: the MP3 file could not be written</translation>
    </message>
</context>
<context>
    <name>Status</name>
    <message>
        <location filename="../src/acquire/uBatchDistillVideoFileFrame.cpp" line="-210"/>
        <source>正在提取图片，请稍候...</source>
        <translation>Extracting pictures, please wait...</translation>
    </message>
    <message>
        <location filename="../src/oflash/TranslateFlashControlUnit.h" line="-7"/>
        <source>正在进行Flash采样...</source>
        <translation>Sampling the Flash movie...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>正在生成OFlash脚本...</source>
        <translation>Writing the OFlash script...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>正在进行编译...</source>
        <translation>Compiling...</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>编译完成!</source>
        <translation>Compiled!</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>采样完成!</source>
        <translation>Sampling finished!</translation>
    </message>
</context>
<context>
    <name>StatusBar</name>
    <message>
        <location filename="../src/gui/StatusBarControl.h" line="+25"/>
        <source>操作状态：待编辑状态</source>
        <translation>Status: ready</translation>
    </message>
</context>
<context>
    <name>Subtitle</name>
    <message>
        <location filename="../src/container/uWriteSubtitle.cpp" line="-73"/>
        <location line="+47"/>
        <source>字幕文件：%1第%2行的时间超出范围，这条字幕被跳过！</source>
        <translation>Subtitle file %1: the time on line %2 is out of range; this subtitle is skipped!</translation>
    </message>
    <message>
        <location line="-20"/>
        <location line="+48"/>
        <source>字幕文件：%1格式错误！</source>
        <translation>Subtitle file %1 is not in a valid format!</translation>
    </message>
    <message>
        <location line="-8"/>
        <source>字幕文件：%1中有%2条字幕多于两行（第一条的时间在第%3行），第二行以后的文字用空格接在第二行后面。</source>
        <translation>Subtitle file %1 has %2 subtitles with more than two lines (the first one&apos;s time is on line %3); the lines after the second are joined to the second with spaces.</translation>
    </message>
    <message>
        <location line="+49"/>
        <source>%1：字幕文件不存在！</source>
        <translation>%1: the subtitle file does not exist!</translation>
    </message>
    <message>
        <location line="+21"/>
        <location line="+32"/>
        <source>字幕第%1行错误：%2时间超出范围！</source>
        <translation>Subtitle line %1 is wrong: the time %2 is out of range!</translation>
    </message>
    <message>
        <location line="-28"/>
        <location line="+23"/>
        <source>字幕第%1行错误：%2不是标准的时间格式！</source>
        <translation>Subtitle line %1 is wrong: %2 is not a valid time!</translation>
    </message>
    <message>
        <location line="-11"/>
        <source>字幕第%1行位置错误，不能是空行！</source>
        <translation>Subtitle line %1 is in the wrong place: it cannot be empty!</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字幕第%1行错误：%2不是标准的数字格式！</source>
        <translation>Subtitle line %1 is wrong: %2 is not a valid number!</translation>
    </message>
</context>
<context>
    <name>TAboutForm</name>
    <message>
        <location filename="../src/gui/AboutForm.cpp" line="+43"/>
        <source>制作组：OndrelMediaMaker 开发组</source>
        <translation>Made by: the OndrelMediaMaker team</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>负责人：项目负责人</source>
        <translation>Lead: the project lead</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Ondrel 教育电子</source>
        <translation>Ondrel Educational Electronics</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>&lt;a href=&quot;%1&quot;&gt;欢迎访问公司网站&lt;/a&gt;</source>
        <translation>&lt;a href=&quot;%1&quot;&gt;Visit our web site&lt;/a&gt;</translation>
    </message>
</context>
<context>
    <name>TAutoUpgraderWindow</name>
    <message>
        <location filename="../src/gui/update/AutoUpGraderWindow.cpp" line="+79"/>
        <source>新版本的安装包已下载并通过校验，保存在：
%1

请退出本程序后自行安装。</source>
        <translation>The installer of the new version was downloaded and checked. It is saved in:
%1

Please quit this program and install it yourself.</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>服务器上没有比当前更新的版本。</source>
        <translation>The server has no newer version.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>更新信息中没有安装包的地址，无法下载。</source>
        <translation>The update information gives no installer address; nothing can be downloaded.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>更新信息中没有安装包的 SHA-256 校验值，已拒绝下载。</source>
        <translation>The update information gives no SHA-256 checksum of the installer; the download was refused.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>更新地址不是安全的 HTTPS 地址，已拒绝下载。

%1</source>
        <translation>The update address is not a secure HTTPS address; the download was refused.

%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>网络错误，下载更新失败!

%1</source>
        <translation>Network error: the update could not be downloaded!

%1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>下载的文件与更新信息中的 SHA-256 校验值不符，已丢弃。

%1</source>
        <translation>The downloaded file does not match the SHA-256 checksum of the update information; it was discarded.

%1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>下载的文件无法保存。

%1</source>
        <translation>The downloaded file could not be saved.

%1</translation>
    </message>
    <message>
        <location line="+8"/>
        <location line="+2"/>
        <location line="+4"/>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>无法读写更新设置文件：
%1</source>
        <translation>The update settings file cannot be read or written:
%1</translation>
    </message>
</context>
<context>
    <name>TDefaultUpGraderForm</name>
    <message>
        <location filename="../src/gui/update/DefaultUpGraderFrm.cpp" line="+31"/>
        <source>检测更新</source>
        <translation>Update check</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>请在下表中选择您需要的更新版本：</source>
        <translation>Choose the version you want in the list below:</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>下次不再显示自动提示，改为手动升级</source>
        <translation>Do not remind me again; I will update by hand</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>确定(&amp;O)</source>
        <translation>&amp;OK</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>取消(&amp;C)</source>
        <translation>&amp;Cancel</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
</context>
<context>
    <name>TFrameParamSettingsForm</name>
    <message>
        <location filename="../src/gui/FrameParamSettingsForm.cpp" line="+32"/>
        <source>压缩参数设置</source>
        <translation>Compression parameters</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>视频压缩质量</source>
        <translation>Video compression quality</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>帧参数设置</source>
        <translation>Frame parameters</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>基本帧间隔数</source>
        <translation>Base frame interval</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>主阀值</source>
        <translation>Main threshold</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>次阀值</source>
        <translation>Secondary threshold</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>帧间阀值设置</source>
        <translation>Between-frame thresholds</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>帧内阀值设置</source>
        <translation>Within-frame thresholds</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>默认值</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
</context>
<context>
    <name>THintForm</name>
    <message>
        <location filename="../src/gui/HintForm.cpp" line="+17"/>
        <source>程序启动后，请先打开一个动画文件并播放它（目前还不支持同时打开多个文件的列表）。
暂停、重播等基本操作都可以在主菜单和工具栏中找到。</source>
        <translation>After the program starts, first open an animation file and play it (a list of several files cannot be opened yet).
Pause, replay and the other basic commands are in the main menu and on the toolbars.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>采样是在动画播放的过程中进行的，开始之前请先关闭其他占用资源较多的程序。
按下采样按钮后按钮保持按下状态，动画播放到结尾时采样自动结束；也可以再次点击按下的按钮提前结束采样。结束后程序保存采样得到的图片和声音，生成&quot;.os&quot;脚本并编译出&quot;owf&quot;文件。</source>
        <translation>Sampling happens while the animation plays; close other programs that use many resources before you start.
After you press the sampling button it stays pressed, and sampling ends by itself at the end of the animation; you can also click the pressed button to end it early. The program then saves the sampled pictures and sound, writes a &quot;.os&quot; script and compiles it into an &quot;owf&quot; file.</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>程序在动画文件所在的位置建立一个与动画同名的文件夹，其中存放脚本文件和编译后的文件，以及存放采样图片（BMP）的&quot;Image&quot;文件夹和存放采样声音（WAV）的&quot;Sound&quot;文件夹。
编译后的文件可以下载到学习机中使用；效果不理想时，可以在参数设置中进行调整。</source>
        <translation>The program makes a folder with the animation&apos;s name beside the animation file. It holds the script and the compiled file, the &quot;Image&quot; folder with the sampled pictures (BMP) and the &quot;Sound&quot; folder with the sampled sound (WAV).
The compiled file can be copied to the learning device; if the result is not good, adjust it in the settings.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>声音采样的间隔在参数设置对话框中设定。
也可以选择录制整个动画的声音，这种情况下程序不进行编译，需要用户自己用声音编辑软件对声音进行分割。</source>
        <translation>The sound sampling interval is set in the settings dialog.
You can also record the sound of the whole animation; then the program does not compile, and you split the sound yourself with a sound editor.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>学习机的机型在参数设置对话框的脚本设置（适用机型）中更改。
不同机型采样得到的声音可能有所不同。</source>
        <translation>The learning device model is changed in the settings dialog under script settings (device model).
The sampled sound may differ between models.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>欢迎使用OndrelMediaMaker程序</source>
        <translation>Welcome to OndrelMediaMaker</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>操作提示: </source>
        <translation>Hints: </translation>
    </message>
    <message>
        <location line="+5"/>
        <source>不再显示该对话框</source>
        <translation>Do not show this dialog again</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>选中此处，将不再显示该对话框</source>
        <translation>Tick this and the dialog will not be shown again</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>上一条</source>
        <translation>Previous</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>下一条</source>
        <translation>Next</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关闭</source>
        <translation>Close</translation>
    </message>
</context>
<context>
    <name>TMainForm</name>
    <message>
        <location filename="../src/gui/MainForm.cpp" line="+103"/>
        <source>媒体转换程序</source>
        <translation>Media converter</translation>
    </message>
    <message>
        <location line="+23"/>
        <source>读取设置</source>
        <translation>Reading the settings</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>转换类型</source>
        <translation>Conversion kind</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+212"/>
        <source>机型选择</source>
        <translation>Model</translation>
    </message>
    <message>
        <location line="-158"/>
        <source>打开媒体文件</source>
        <translation>Open media file</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>点击此处选择媒体文件</source>
        <translation>Click here to choose a media file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>关闭媒体文件</source>
        <translation>Close media file</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>退出程序</source>
        <translation>Exit</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始播放</source>
        <translation>Play</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>暂停播放</source>
        <translation>Pause</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>继续播放</source>
        <translation>Continue</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+540"/>
        <source>停止播放</source>
        <translation>Stop</translation>
    </message>
    <message>
        <location line="-538"/>
        <source>重播</source>
        <translation>Replay</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>是否循环</source>
        <translation>Loop</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>开始采样</source>
        <translation>Start sampling</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>暂停采样</source>
        <translation>Pause sampling</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>继续采样</source>
        <translation>Continue sampling</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+528"/>
        <source>停止采样</source>
        <translation>Stop sampling</translation>
    </message>
    <message>
        <location line="-526"/>
        <source>停止全部</source>
        <translation>Stop all</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>停止当前文件和列表中其余的文件</source>
        <translation>Stop the current file and the rest of the list</translation>
    </message>
    <message>
        <location line="+1"/>
        <location line="+196"/>
        <source>采样信息</source>
        <translation>Sampling information</translation>
    </message>
    <message>
        <location line="-196"/>
        <source>显示采样信息</source>
        <translation>Show the sampling information</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>仿真</source>
        <translation>Emulate</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>参数设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>场景设置</source>
        <translation>Scene settings</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>关于</source>
        <translation>About</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提示窗体</source>
        <translation>Hint window</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+494"/>
        <source>检查更新</source>
        <translation>Check for updates</translation>
    </message>
    <message>
        <location line="-492"/>
        <source>截图区域</source>
        <translation>Capture area</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>显示截图区域</source>
        <translation>Show the capture area</translation>
    </message>
    <message>
        <location line="+2"/>
        <location filename="../src/gui/MainFormCommands.cpp" line="+144"/>
        <source>边框颜色</source>
        <translation>Frame colour</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>点击此处修改边框颜色</source>
        <translation>Click here to change the frame colour</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+481"/>
        <source>初始化</source>
        <translation>Reset</translation>
    </message>
    <message>
        <location line="-479"/>
        <source>放大</source>
        <translation>Zoom in</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>每次放大一定比例</source>
        <translation>Zoom in step by step</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>缩小</source>
        <translation>Zoom out</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>每次缩小一定比例</source>
        <translation>Zoom out step by step</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>还原</source>
        <translation>Original size</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>还原到原始尺寸</source>
        <translation>Back to the original size</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>压缩参数设置</source>
        <translation>Compression parameters</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>文件</source>
        <translation>File</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>播放控制</source>
        <translation>Playback</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>转换</source>
        <translation>Convert</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>帮助</source>
        <translation>Help</translation>
    </message>
    <message>
        <location line="+2"/>
        <location line="+432"/>
        <source>操作提示</source>
        <translation>Hint</translation>
    </message>
    <message>
        <location line="-427"/>
        <source>测试</source>
        <translation>Test</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>修改边框颜色</source>
        <translation>Change the frame colour</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>每次放大 5%</source>
        <translation>Zoom in by 5% each time</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>放大的百分比(范围从0至100)</source>
        <translation>Zoom percentage (0 to 100)</translation>
    </message>
    <message>
        <location line="+3"/>
        <location line="+3"/>
        <source>放大比例</source>
        <translation>Zoom</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>转换类型 </source>
        <translation>Kind </translation>
    </message>
    <message>
        <location line="+26"/>
        <source>播放区域</source>
        <translation>Play area</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>采样区域</source>
        <translation>Sampling area</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>目标区域</source>
        <translation>Target area</translation>
    </message>
    <message>
        <location line="+106"/>
        <source>点击此处停止动画采样转换</source>
        <translation>Click here to stop the sampling</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>点击此处进行动画采样转换</source>
        <translation>Click here to start the sampling</translation>
    </message>
    <message>
        <location line="+132"/>
        <source>区域设置</source>
        <translation>Area settings</translation>
    </message>
    <message>
        <location line="+63"/>
        <source>设置文件 %1 中的以下数值无效，已改用默认值：</source>
        <translation>These values in the settings file %1 are not valid; the defaults are used instead:</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>设置未能保存：%1</source>
        <translation>The settings could not be saved: %1</translation>
    </message>
    <message>
        <location filename="../src/gui/MainFormHelpers.h" line="+18"/>
        <source>%1：%2</source>
        <translation>%1：%2</translation>
    </message>
</context>
<context>
    <name>TSettingsForm</name>
    <message>
        <location filename="../src/gui/SettingsForm.cpp" line="-325"/>
        <location line="+613"/>
        <source>参数设置</source>
        <translation>Settings</translation>
    </message>
    <message>
        <location line="-600"/>
        <source>(波特率越大,声音质量越好,但声音文件也越大)</source>
        <translation>(The higher the bit rate, the better the sound, but the larger the sound file)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>OFLASH转换设置</source>
        <translation>OFLASH conversion</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>OAVI转换设置</source>
        <translation>OAVI conversion</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>每秒采样图片</source>
        <translation>Pictures per second</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>张</source>
        <translation>pictures</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>录制整个动画的声音</source>
        <translation>Record the sound of the whole animation</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>声音采样间隔</source>
        <translation>Sound sampling interval</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>秒</source>
        <translation>seconds</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>采样设置</source>
        <translation>Sampling</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>声音文件波特率：</source>
        <translation>Sound file bit rate:</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>录音音量</source>
        <translation>Recording volume</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>录音设置</source>
        <translation>Recording</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>脚本设置</source>
        <translation>Script</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>采样区域</source>
        <translation>Sampling area</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>目标区域</source>
        <translation>Target area</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>截图设置</source>
        <translation>Capture</translation>
    </message>
    <message>
        <location line="+6"/>
        <location line="+9"/>
        <source>机型设置</source>
        <translation>Model</translation>
    </message>
    <message>
        <location line="-6"/>
        <source>视频输出设置</source>
        <translation>Video output</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>视频质量</source>
        <translation>Video quality</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>每秒播放帧数</source>
        <translation>Frames per second</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>影音类型</source>
        <translation>Media type</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>字幕有无</source>
        <translation>Subtitles</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>有字幕</source>
        <translation>With subtitles</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>画面比例</source>
        <translation>Picture shape</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>拉伸铺满屏幕</source>
        <translation>Stretch to fill the screen</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保持比例，加黑边</source>
        <translation>Keep the shape, add black bars</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>保持比例，裁切铺满</source>
        <translation>Keep the shape, crop to fill</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>与设备屏幕比例不同的视频如何放到屏幕上：拉伸会改变画面比例，加黑边保留整个画面，裁切去掉超出屏幕的部分</source>
        <translation>How a video of another shape than the device screen is put on it: stretching changes the picture&apos;s shape, black bars keep the whole picture, cropping cuts off what does not fit</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>视频设置</source>
        <translation>Video</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>声道数目</source>
        <translation>Channels</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>注意：此功能对少数DIVX压缩过的AVI音频无效。</source>
        <translation>Note: this does not work for the sound of a few DIVX-compressed AVI files.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>采样率(b/s)</source>
        <translation>Sample rate (b/s)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>波特率(Kb/s)</source>
        <translation>Bit rate (Kb/s)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>最长采样时间：</source>
        <translation>Longest sampling time:</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>采样时间超过此时间，系统自动停止录音</source>
        <translation>When sampling takes longer than this, recording stops by itself</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>分钟</source>
        <translation>minutes</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>音频设置</source>
        <translation>Sound</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>场景选择</source>
        <translation>Scene</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>延时设置</source>
        <translation>Delay</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>每帧微调时间</source>
        <translation>Fine-tune time per frame</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>毫秒(ms)</source>
        <translation>milliseconds (ms)</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>注意：此功能特别用于那些语音与画面不同步的情况。</source>
        <translation>Note: this is for videos whose speech and picture are out of step.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>省电设置</source>
        <translation>Power saving</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>转换结束后关机</source>
        <translation>Shut down after the conversion</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>是</source>
        <translation>Yes</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>注意：此功能启用后将在转换结束后自动强制关机。</source>
        <translation>Note: when this is on, the computer is shut down by force after the conversion.</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>附加设置</source>
        <translation>More</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>默认值</source>
        <translation>Defaults</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+43"/>
        <location line="+14"/>
        <source>适用机型</source>
        <translation>Device model</translation>
    </message>
    <message>
        <location line="-14"/>
        <location line="+14"/>
        <source>目前适用机型种类</source>
        <translation>Models available now</translation>
    </message>
    <message>
        <location line="-13"/>
        <source>设置内部文件名</source>
        <translation>Internal file name</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>允许最多输入32字节。不含空格和特殊字符。</source>
        <translation>Up to 32 bytes. No blanks or special characters.</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>课件类型</source>
        <translation>Courseware type</translation>
    </message>
    <message>
        <location line="+327"/>
        <source>设置未能保存：%1</source>
        <translation>The settings could not be saved: %1</translation>
    </message>
</context>
<context>
    <name>TWindowConversionService</name>
    <message>
        <location filename="../src/gui/convert/WindowConversionService.cpp" line="-51"/>
        <source>已生成：%1</source>
        <translation>Written: %1</translation>
    </message>
</context>
<context>
    <name>Title</name>
    <message>
        <location filename="../src/base/Translate.h" line="+35"/>
        <source>正式版</source>
        <translation>release</translation>
    </message>
    <message>
        <location line="+0"/>
        <source>公测版</source>
        <translation>public beta</translation>
    </message>
</context>
<context>
    <name>Update</name>
    <message>
        <location filename="../src/update/UpGraderOfferUnit.cpp" line="+25"/>
        <source>公测版版本较新，功能更新更全，但稳定性有待公众测试！</source>
        <translation>The beta version is newer and has more features, but its stability is still being tested by the public!</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>正式版经过部分公测，具有较高稳定性，但可能功能不如公测版更新更全！</source>
        <translation>The release version went through a public beta and is more stable, but it may have fewer new features than the beta!</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>当前版本：%1</source>
        <translation>Current version: %1</translation>
    </message>
    <message>
        <location filename="../src/update/AutoUpGraderManagerUnit.cpp" line="+175"/>
        <source>the server&apos;s version %1 is not newer than %2</source>
        <translation>the server&apos;s version %1 is not newer than %2</translation>
    </message>
    <message>
        <location filename="../src/update/UpGraderDownloadUnit.cpp" line="+107"/>
        <source>%1: names no package</source>
        <translation>%1: names no package</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: gives no valid SHA-256</source>
        <translation>%1: gives no valid SHA-256</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: came over plain http, so its checksum cannot be trusted</source>
        <translation>%1: came over plain http, so its checksum cannot be trusted</translation>
    </message>
    <message>
        <location line="+5"/>
        <location filename="../src/update/UpGraderTransferUnit.cpp" line="+76"/>
        <source>%1: not an https address</source>
        <translation>%1: not an https address</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1: cannot write there (%2)</source>
        <translation>%1: cannot write there (%2)</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>%1: SHA-256 %2 differs from the %3 of the information file</source>
        <translation>%1: SHA-256 %2 differs from the %3 of the information file</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: cannot be created</source>
        <translation>%1: cannot be created</translation>
    </message>
    <message>
        <location filename="../src/update/UpGraderTransferUnit.cpp" line="-39"/>
        <source>no answer within %1 s</source>
        <translation>no answer within %1 s</translation>
    </message>
    <message>
        <location line="+40"/>
        <source>%1: not an http or https address</source>
        <translation>%1: not an http or https address</translation>
    </message>
    <message>
        <location line="+27"/>
        <source>too many redirects (a loop back to %1)</source>
        <translation>too many redirects (a loop back to %1)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>too many redirects (more than %1; the last to %2)</source>
        <translation>too many redirects (more than %1; the last to %2)</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>refused redirect to %1</source>
        <translation>refused redirect to %1</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>answer of %1 bytes, more than the %2 allowed</source>
        <translation>answer of %1 bytes, more than the %2 allowed</translation>
    </message>
    <message>
        <location line="+31"/>
        <source>answer longer than the %1 bytes allowed</source>
        <translation>answer longer than the %1 bytes allowed</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>the received data could not be stored</source>
        <translation>the received data could not be stored</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>%1: too many redirects</source>
        <translation>%1: too many redirects</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: too many redirects (%2 followed, the last to %3)</source>
        <translation>%1: too many redirects (%2 followed, the last to %3)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: HTTP status %2</source>
        <translation>%1: HTTP status %2</translation>
    </message>
</context>
<context>
    <name>VideoFile</name>
    <message>
        <location filename="../src/container/uVideoDecode.cpp" line="+27"/>
        <source>no &quot;OAVI&quot; mark: not a device video</source>
        <translation>no &quot;OAVI&quot; mark: not a device video</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the head gives a file size of %1 bytes, the file has %2</source>
        <translation>the head gives a file size of %1 bytes, the file has %2</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>the file is %1 bytes long, shorter than the 40-byte head</source>
        <translation>the file is %1 bytes long, shorter than the 40-byte head</translation>
    </message>
    <message>
        <location line="+24"/>
        <source>unknown format code 0x%1</source>
        <translation>unknown format code 0x%1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>head size %1 is not 40</source>
        <translation>head size %1 is not 40</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>frame size %1 x %2 is empty</source>
        <translation>frame size %1 x %2 is empty</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>sound offset %1 lies outside the file&apos;s sections</source>
        <translation>sound offset %1 lies outside the file&apos;s sections</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>the chapter&apos;s frame offset %1 lies before the sound or past the end of the file</source>
        <translation>the chapter&apos;s frame offset %1 lies before the sound or past the end of the file</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>frame record %1: %2</source>
        <translation>frame record %1: %2</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>frame record %1 has no valid frame type</source>
        <translation>frame record %1 has no valid frame type</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>the head counts %1 frames, the frame stream holds %2</source>
        <translation>the head counts %1 frames, the frame stream holds %2</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 unexpected bytes after the end mark</source>
        <translation>%1 unexpected bytes after the end mark</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>base frame %1 points at offset %2, which is not a frame record</source>
        <translation>base frame %1 points at offset %2, which is not a frame record</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>a subtitle text runs past the end of the file</source>
        <translation>a subtitle text runs past the end of the file</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>subtitle %1 has its text at offset %2, outside the text pool</source>
        <translation>subtitle %1 has its text at offset %2, outside the text pool</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>the base-frame table (%1 bytes up to the sound) is not whole entries</source>
        <translation>the base-frame table (%1 bytes up to the sound) is not whole entries</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>the %1 bytes between the chapter table and the sound do not form a base-frame table and a subtitle table</source>
        <translation>the %1 bytes between the chapter table and the sound do not form a base-frame table and a subtitle table</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>%1: offset %2: %3</source>
        <translation>%1: offset %2: %3</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>the file does not exist</source>
        <translation>the file does not exist</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the file cannot be opened (%1)</source>
        <translation>the file cannot be opened (%1)</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>this is a folder, not a device video</source>
        <translation>this is a folder, not a device video</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>this is not a regular file (a pipe or a device), not a device video</source>
        <translation>this is not a regular file (a pipe or a device), not a device video</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>the file is %1 bytes long, more than a device video can be (its offsets are 32-bit)</source>
        <translation>the file is %1 bytes long, more than a device video can be (its offsets are 32-bit)</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>the file cannot be read</source>
        <translation>the file cannot be read</translation>
    </message>
    <message>
        <location line="+38"/>
        <source>frame %1: %2</source>
        <translation>frame %1: %2</translation>
    </message>
</context>
<context>
    <name>omm</name>
    <message>
        <location filename="../app/omm/CliSettings.cpp" line="+21"/>
        <source>option %1 needs a file name</source>
        <translation>option %1 needs a file name</translation>
    </message>
    <message>
        <location line="+27"/>
        <location filename="../app/omm/CmdConvert.cpp" line="+157"/>
        <source>warning: %1: %2</source>
        <translation>warning: %1: %2</translation>
    </message>
    <message>
        <location line="+20"/>
        <source>model &apos;%1&apos; takes no device video (use LM63, LM52 or LM41)</source>
        <translation>model &apos;%1&apos; takes no device video (use LM63, LM52 or LM41)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>VideoLMSet names model &apos;%1&apos;, which takes no device video (use LM63, LM52 or LM41)</source>
        <translation>VideoLMSet names model &apos;%1&apos;, which takes no device video (use LM63, LM52 or LM41)</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdDecode.cpp" line="+36"/>
        <location filename="../app/omm/CmdSwf.cpp" line="+139"/>
        <source>%1: cannot create the folder</source>
        <translation>%1: cannot create the folder</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdSwf.cpp" line="-114"/>
        <source>%1: cannot write the picture</source>
        <translation>%1: cannot write the picture</translation>
    </message>
    <message>
        <location filename="../app/omm/CmdThumbnail.cpp" line="+124"/>
        <source>%1: cannot open the file</source>
        <translation>%1: cannot open the file</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1: cannot read the file</source>
        <translation>%1: cannot read the file</translation>
    </message>
    <message>
        <location filename="../app/omm/CommandRegistry.h" line="+47"/>
        <source>%1: unknown option &apos;%2&apos;</source>
        <translation>%1: unknown option &apos;%2&apos;</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: unknown argument &apos;%2&apos;</source>
        <translation>%1: unknown argument &apos;%2&apos;</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>unknown model &apos;%1&apos;</source>
        <translation>unknown model &apos;%1&apos;</translation>
    </message>
    <message>
        <location filename="../app/omm/main.cpp" line="+341"/>
        <source>option %1 needs a value</source>
        <translation>option %1 needs a value</translation>
    </message>
    <message>
        <location line="+91"/>
        <source>no command given</source>
        <translation>no command given</translation>
    </message>
    <message>
        <location line="+44"/>
        <source>an unexpected error stopped the command</source>
        <translation>an unexpected error stopped the command</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>unknown command &apos;%1&apos;</source>
        <translation>unknown command &apos;%1&apos;</translation>
    </message>
    <message>
        <location filename="../app/omm/PictureFiles.cpp" line="+24"/>
        <source>%1: cannot write the picture (%2)</source>
        <translation>%1: cannot write the picture (%2)</translation>
    </message>
</context>
<context>
    <name>omm check-update</name>
    <message>
        <location filename="../app/omm/CmdCheckUpdate.cpp" line="+26"/>
        <source>would offer: an empty list</source>
        <translation>would offer: an empty list</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>would offer:</source>
        <translation>would offer:</translation>
    </message>
    <message>
        <location line="+21"/>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <location line="+33"/>
        <source>installed: %1 (public beta build)</source>
        <translation>installed: %1 (public beta build)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>installed: %1 (release build)</source>
        <translation>installed: %1 (release build)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>check: manual</source>
        <translation>check: manual</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>check: automatic</source>
        <translation>check: automatic</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>release information: %1</source>
        <translation>release information: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>beta information: %1</source>
        <translation>beta information: %1</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>release on server: %1</source>
        <translation>release on server: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>beta on server: %1</source>
        <translation>beta on server: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>decision: skip (manual upgrades chosen; %1 is at least the last announced release %2)</source>
        <translation>decision: skip (manual upgrades chosen; %1 is at least the last announced release %2)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>decision: failed (%1)</source>
        <translation>decision: failed (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>decision: nothing to offer</source>
        <translation>decision: nothing to offer</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>decision: offer</source>
        <translation>decision: offer</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>settings: %1 AutoDown=%2 LastVersion=%3</source>
        <translation>settings: %1 AutoDown=%2 LastVersion=%3</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 (not written)</source>
        <translation>%1 (not written)</translation>
    </message>
</context>
<context>
    <name>omm compile</name>
    <message>
        <location filename="../app/omm/CmdCompile.cpp" line="+20"/>
        <source>warning: %1</source>
        <translation>warning: %1</translation>
    </message>
</context>
<context>
    <name>omm convert</name>
    <message>
        <location filename="../app/omm/CmdConvert.cpp" line="-100"/>
        <source>option %1 takes a whole number from %2 to %3 (got &apos;%4&apos;)</source>
        <translation>option %1 takes a whole number from %2 to %3 (got &apos;%4&apos;)</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>option %1 takes %2, %3 or %4 (got &apos;%5&apos;)</source>
        <translation>option %1 takes %2, %3 or %4 (got &apos;%5&apos;)</translation>
    </message>
    <message>
        <location line="+15"/>
        <source>convert needs at least one video file (avi, mp4, m4v, mov, mkv, webm, wmv/asf, flv, mpg, ts, 3gp: any that FFmpeg opens)</source>
        <translation>convert needs at least one video file (avi, mp4, m4v, mov, mkv, webm, wmv/asf, flv, mpg, ts, 3gp: any that FFmpeg opens)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>interrupted</source>
        <translation>interrupted</translation>
    </message>
    <message>
        <location line="+67"/>
        <source>%1 -&gt; %2: %3 frames, %4 s, %5</source>
        <translation>%1 -&gt; %2: %3 frames, %4 s, %5</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>%1 of %2 files converted</source>
        <translation>%1 of %2 files converted</translation>
    </message>
</context>
<context>
    <name>omm decode</name>
    <message>
        <location filename="../app/omm/CmdDecode.cpp" line="-10"/>
        <source>decode takes one device video file</source>
        <translation>decode takes one device video file</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>%1 frames of %2 x %3 written to %4</source>
        <translation>%1 frames of %2 x %3 written to %4</translation>
    </message>
</context>
<context>
    <name>omm help</name>
    <message>
        <location filename="../app/omm/CommandRegistry.h" line="+4"/>
        <location filename="../app/omm/main.cpp" line="-259"/>
        <source>usage: %1</source>
        <translation>usage: %1</translation>
    </message>
    <message>
        <location filename="../app/omm/main.cpp" line="-166"/>
        <source>ask the update server for a newer release and print the offer</source>
        <translation>ask the update server for a newer release and print the offer</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>check as the window&apos;s menu does (even when automatic checks are off)</source>
        <translation>check as the window&apos;s menu does (even when automatic checks are off)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the release information to read instead of the update server&apos;s</source>
        <translation>the release information to read instead of the update server&apos;s</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>the update settings file (default: the user&apos;s MultiAutoUpgrader.ini)</source>
        <translation>the update settings file (default: the user&apos;s MultiAutoUpgrader.ini)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>compile OFlash scripts into courseware (.owf beside each script) with ScriptBuild</source>
        <translation>compile OFlash scripts into courseware (.owf beside each script) with ScriptBuild</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>convert video files into device videos (.ovi for LM63, .omv for LM52 and LM41)
beside them: any video FFmpeg opens (avi, mp4, m4v, mov, mkv, webm, wmv/asf,
flv, mpg, ts, 3gp)</source>
        <translation>convert video files into device videos (.ovi for LM63, .omv for LM52 and LM41)
beside them: any video FFmpeg opens (avi, mp4, m4v, mov, mkv, webm, wmv/asf,
flv, mpg, ts, 3gp)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>the device model (default: the one last used for video)</source>
        <translation>the device model (default: the one last used for video)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>picture quality from 1 to 100 (default: from the settings)</source>
        <translation>picture quality from 1 to 100 (default: from the settings)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>frames per second from 1 to 30 (default: from the settings)</source>
        <translation>frames per second from 1 to 30 (default: from the settings)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>take NAME.srt beside each video as its subtitles</source>
        <translation>take NAME.srt beside each video as its subtitles</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>a picture of another shape: stretch (fill the screen, the default), letterbox
(keep its shape, black bars) or crop (keep its shape, fill
the screen, cut the overflow); default: from the settings</source>
        <translation>a picture of another shape: stretch (fill the screen, the default), letterbox
(keep its shape, black bars) or crop (keep its shape, fill
the screen, cut the overflow); default: from the settings</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>read the frames of an AVI file through vdub&apos;s bitmaps instead of decoding here</source>
        <translation>read the frames of an AVI file through vdub&apos;s bitmaps instead of decoding here</translation>
    </message>
    <message>
        <location line="+4"/>
        <location line="+30"/>
        <location line="+10"/>
        <source>the settings file (default: the user&apos;s OndrelMediaMaker.ini)</source>
        <translation>the settings file (default: the user&apos;s OndrelMediaMaker.ini)</translation>
    </message>
    <message>
        <location line="-36"/>
        <source>write every frame of a device video (.omv, .ovi) as a PNG picture into DIR</source>
        <translation>write every frame of a device video (.omv, .ovi) as a PNG picture into DIR</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the folder for the pictures (made when missing)</source>
        <translation>the folder for the pictures (made when missing)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>check a device video (.omv, .ovi) or a courseware (.owf) and show what it holds</source>
        <translation>check a device video (.omv, .ovi) or a courseware (.owf) and show what it holds</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>print the facts as one JSON object, for scripts</source>
        <translation>print the facts as one JSON object, for scripts</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>list the device models and their video profiles</source>
        <translation>list the device models and their video profiles</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>convert Flash movies into OFlash courseware (NAME/NAME.os and NAME.owf beside them)</source>
        <translation>convert Flash movies into OFlash courseware (NAME/NAME.os and NAME.owf beside them)</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>the device model (default: from the settings)</source>
        <translation>the device model (default: from the settings)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>play the movie at its own speed while sampling</source>
        <translation>play the movie at its own speed while sampling</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>write the script and its resources, but no .owf</source>
        <translation>write the script and its resources, but no .owf</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>show the settings file in use and every value</source>
        <translation>show the settings file in use and every value</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>show a Flash movie&apos;s header and tags, draw frames as PNG or write its sound</source>
        <translation>show a Flash movie&apos;s header and tags, draw frames as PNG or write its sound</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>draw frames A to B (numbered from 0) as PNG pictures</source>
        <translation>draw frames A to B (numbered from 0) as PNG pictures</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>the folder for the frames</source>
        <translation>the folder for the frames</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>write the movie&apos;s sound as a WAV file</source>
        <translation>write the movie&apos;s sound as a WAV file</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>write a preview: a device video&apos;s first key frame or a courseware&apos;s first picture,
SIZE pixels on its longer side (default 256)</source>
        <translation>write a preview: a device video&apos;s first key frame or a courseware&apos;s first picture,
SIZE pixels on its longer side (default 256)</translation>
    </message>
    <message>
        <location line="+53"/>
        <source>print only errors and the result asked for</source>
        <translation>print only errors and the result asked for</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>also print FFmpeg&apos;s and Qt&apos;s own messages</source>
        <translation>also print FFmpeg&apos;s and Qt&apos;s own messages</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>print this help and exit</source>
        <translation>print this help and exit</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>commands:</source>
        <translation>commands:</translation>
    </message>
    <message>
        <location line="+14"/>
        <source>options of every command:</source>
        <translation>options of every command:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>exit status: 0 done, 1 a file failed, 2 wrong usage.</source>
        <translation>exit status: 0 done, 1 a file failed, 2 wrong usage.</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Settings: %1 (default %2).</source>
        <translation>Settings: %1 (default %2).</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>options:</source>
        <translation>options:</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>common options:</source>
        <translation>common options:</translation>
    </message>
</context>
<context>
    <name>omm inspect</name>
    <message>
        <location filename="../app/omm/CmdVideoReport.cpp" line="+21"/>
        <source>unchanged</source>
        <translation>unchanged</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>key</source>
        <translation>key</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>delta</source>
        <translation>delta</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>full</source>
        <translation>full</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>jpeg</source>
        <translation>jpeg</translation>
    </message>
    <message>
        <location line="+29"/>
        <location filename="../app/omm/OwfReport.cpp" line="+186"/>
        <source>File: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <location line="+19"/>
        <source>Chapters: %1</source>
        <translation>Chapters: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>%1: offset %2, value %3</source>
        <translation>%1: offset %2, value %3</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Base frames: %1</source>
        <translation>Base frames: %1</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>frame %1 (%2)</source>
        <translation>frame %1 (%2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>not patched</source>
        <translation>not patched</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1: offset %2, time %3 ms, %4</source>
        <translation>%1: offset %2, time %3 ms, %4</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Subtitles: %1 (header %2)</source>
        <translation>Subtitles: %1 (header %2)</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>%1: %2 --&gt; %3, text at %4: %5</source>
        <translation>%1: %2 --&gt; %3, text at %4: %5</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>Sound: offset %1, length %2</source>
        <translation>Sound: offset %1, length %2</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Frame stream: offset %1, %2 records, end mark at %3</source>
        <translation>Frame stream: offset %1, %2 records, end mark at %3</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>%1: offset %2, %3 bytes, %4</source>
        <translation>%1: offset %2, %3 bytes, %4</translation>
    </message>
    <message>
        <location line="+12"/>
        <source>Summary: %1 frames, %2 bytes</source>
        <translation>Summary: %1 frames, %2 bytes</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Summary: %1 frames, %2 bytes, %3 bytes per frame</source>
        <translation>Summary: %1 frames, %2 bytes, %3 bytes per frame</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: %2 frames, %3 bytes</source>
        <translation>%1: %2 frames, %3 bytes</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>Text pool: offset %1, %2 bytes</source>
        <translation>Text pool: offset %1, %2 bytes</translation>
    </message>
    <message>
        <location line="+80"/>
        <source>inspect takes one device video (.omv, .ovi) or courseware (.owf)</source>
        <translation>inspect takes one device video (.omv, .ovi) or courseware (.owf)</translation>
    </message>
    <message>
        <location filename="../app/omm/OwfReport.cpp" line="-145"/>
        <source>unknown format</source>
        <translation>unknown format</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>unknown</source>
        <translation>unknown</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>picture %1 %2 x %3, %4 bits</source>
        <translation>picture %1 %2 x %3, %4 bits</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>sound %1 %2 Hz, %3 channel</source>
        <translation>sound %1 %2 Hz, %3 channel</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>sound %1 %2 Hz, %3 channels</source>
        <translation>sound %1 %2 Hz, %3 channels</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1, %2 bits</source>
        <translation>%1, %2 bits</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1, %2 bit/s, %3 ms</source>
        <translation>%1, %2 bit/s, %3 ms</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1; offset %2, %3 bytes, SHA-256 %4</source>
        <translation>%1; offset %2, %3 bytes, SHA-256 %4</translation>
    </message>
    <message>
        <location line="+108"/>
        <source>Format: OWF %1, %2 bytes, CRC-32 %3 (checked)</source>
        <translation>Format: OWF %1, %2 bytes, CRC-32 %3 (checked)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>Model: %1</source>
        <translation>Model: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Name: %1</source>
        <translation>Name: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Course code: %1</source>
        <translation>Course code: %1</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Screen: %1 x %2</source>
        <translation>Screen: %1 x %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Model sound: %1</source>
        <translation>Model sound: %1</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>Resources: %1</source>
        <translation>Resources: %1</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>Blocks: %1</source>
        <translation>Blocks: %1</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>frame %1: sound ID%2 (%3 ms), %4 picture</source>
        <translation>frame %1: sound ID%2 (%3 ms), %4 picture</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>frame %1: sound ID%2 (%3 ms), %4 pictures</source>
        <translation>frame %1: sound ID%2 (%3 ms), %4 pictures</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>ID%1 at (%2, %3) from %4 ms for %5 ms</source>
        <translation>ID%1 at (%2, %3) from %4 ms for %5 ms</translation>
    </message>
    <message>
        <location line="+9"/>
        <source>Summary: %1 resources of %2 bytes, %3 blocks, script of %4 bytes</source>
        <translation>Summary: %1 resources of %2 bytes, %3 blocks, script of %4 bytes</translation>
    </message>
</context>
<context>
    <name>omm models</name>
    <message>
        <location filename="../app/omm/CmdModels.cpp" line="+21"/>
        <source>models takes no arguments (got &apos;%1&apos;)</source>
        <translation>models takes no arguments (got &apos;%1&apos;)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1 screen %2  scale %3  preview %4  OAVI %5</source>
        <translation>%1 screen %2  scale %3  preview %4  OAVI %5</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>yes</source>
        <translation>yes</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>no</source>
        <translation>no</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>  frame %1  fps %2  key-frame interval %3  format %4</source>
        <translation>  frame %1  fps %2  key-frame interval %3  format %4</translation>
    </message>
</context>
<context>
    <name>omm oflash</name>
    <message>
        <location filename="../app/omm/CmdOflash.cpp" line="-56"/>
        <source>oflash: %1 takes seconds from %2 to %3 (got &apos;%4&apos;)</source>
        <translation>oflash: %1 takes seconds from %2 to %3 (got &apos;%4&apos;)</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>oflash needs at least one SWF file</source>
        <translation>oflash needs at least one SWF file</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>%1 s</source>
        <translation>%1 s</translation>
    </message>
    <message>
        <location line="+39"/>
        <source>sampling</source>
        <translation>sampling</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>the conversion did not complete</source>
        <translation>the conversion did not complete</translation>
    </message>
    <message>
        <location line="+13"/>
        <source>%1: %2 segments (%3 with pictures), %4 pictures, sound %5 ms; ended at %6</source>
        <translation>%1: %2 segments (%3 with pictures), %4 pictures, sound %5 ms; ended at %6</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>script %1</source>
        <translation>script %1</translation>
    </message>
    <message>
        <location line="+8"/>
        <source>courseware %1</source>
        <translation>courseware %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>%1 of movie in %2</source>
        <translation>%1 of movie in %2</translation>
    </message>
    <message>
        <location line="+29"/>
        <source>settings file %1: [LMSet] LMSet names the unknown model &apos;%2&apos;</source>
        <translation>settings file %1: [LMSet] LMSet names the unknown model &apos;%2&apos;</translation>
    </message>
    <message>
        <location line="+22"/>
        <source>not converted (interrupted)</source>
        <translation>not converted (interrupted)</translation>
    </message>
</context>
<context>
    <name>omm settings</name>
    <message>
        <location filename="../app/omm/CmdSettings.cpp" line="+26"/>
        <source>settings file: %1</source>
        <translation>settings file: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>settings file: %1 (not present: defaults shown)</source>
        <translation>settings file: %1 (not present: defaults shown)</translation>
    </message>
</context>
<context>
    <name>omm swf</name>
    <message>
        <location filename="../app/omm/CmdSwf.cpp" line="+12"/>
        <source>none</source>
        <translation>none</translation>
    </message>
    <message>
        <location line="+10"/>
        <source>File: %1</source>
        <translation>File: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Signature: %1 (compression: %2)</source>
        <translation>Signature: %1 (compression: %2)</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Version: %1</source>
        <translation>Version: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Length: %1 bytes uncompressed</source>
        <translation>Length: %1 bytes uncompressed</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Stage: %1x%2 pixels</source>
        <translation>Stage: %1x%2 pixels</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Frame rate: %1 frames per second</source>
        <translation>Frame rate: %1 frames per second</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>Frames: %1 (header: %2)</source>
        <translation>Frames: %1 (header: %2)</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Background: %1</source>
        <translation>Background: %1</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>Tags:</source>
        <translation>Tags:</translation>
    </message>
    <message>
        <location line="+11"/>
        <source>%1 tags in all</source>
        <translation>%1 tags in all</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Warning: %1</source>
        <translation>Warning: %1</translation>
    </message>
    <message>
        <location line="+47"/>
        <source>%1: the movie has no frames</source>
        <translation>%1: the movie has no frames</translation>
    </message>
    <message>
        <location line="+7"/>
        <source>%1: frame %2 does not exist (the movie has %3 frames, numbered from 0)</source>
        <translation>%1: frame %2 does not exist (the movie has %3 frames, numbered from 0)</translation>
    </message>
    <message>
        <location line="+28"/>
        <source>Wrote %1 frames (%2-%3) to %4</source>
        <translation>Wrote %1 frames (%2-%3) to %4</translation>
    </message>
    <message>
        <location line="+17"/>
        <source>swf takes one movie</source>
        <translation>swf takes one movie</translation>
    </message>
    <message>
        <location line="+4"/>
        <source>swf needs a movie (%1)</source>
        <translation>swf needs a movie (%1)</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 takes A-B with 0 &lt;= A &lt;= B (frames are numbered from 0), not &apos;%2&apos;</source>
        <translation>%1 takes A-B with 0 &lt;= A &lt;= B (frames are numbered from 0), not &apos;%2&apos;</translation>
    </message>
    <message>
        <location line="+5"/>
        <source>%1 needs %2</source>
        <translation>%1 needs %2</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>%1 is used with %2</source>
        <translation>%1 is used with %2</translation>
    </message>
    <message>
        <location line="+25"/>
        <source>Wrote the movie&apos;s sound to %1</source>
        <translation>Wrote the movie&apos;s sound to %1</translation>
    </message>
</context>
<context>
    <name>omm thumbnail</name>
    <message>
        <location filename="../app/omm/CmdThumbnail.cpp" line="-84"/>
        <source>%1: the video holds no key frame</source>
        <translation>%1: the video holds no key frame</translation>
    </message>
    <message>
        <location line="+32"/>
        <source>%1: the courseware holds no picture</source>
        <translation>%1: the courseware holds no picture</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: picture ID%2 is no readable BMP picture</source>
        <translation>%1: picture ID%2 is no readable BMP picture</translation>
    </message>
    <message>
        <location line="+16"/>
        <source>thumbnail: SIZE is a whole number of pixels from %1 to %2 (got &apos;%3&apos;)</source>
        <translation>thumbnail: SIZE is a whole number of pixels from %1 to %2 (got &apos;%3&apos;)</translation>
    </message>
    <message>
        <location line="+42"/>
        <source>%1: neither a device video (OAVI) nor an OFlash courseware (OWF)</source>
        <translation>%1: neither a device video (OAVI) nor an OFlash courseware (OWF)</translation>
    </message>
    <message>
        <location line="+6"/>
        <source>%1: no picture could be drawn</source>
        <translation>%1: no picture could be drawn</translation>
    </message>
</context>
<context>
    <name>omm::gui::FileListDialog</name>
    <message>
        <location filename="../src/gui/playback/FileListDialog.cpp" line="+63"/>
        <source>视频文件选择</source>
        <translation>Choose video files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>注意：在选择文件的同时，程序会自动检测同一目录下的同名的音频文件和字幕文件。</source>
        <translation>Note: when you choose files, the program also looks for sound and subtitle files with the same name in the same folder.</translation>
    </message>
    <message>
        <location line="+20"/>
        <location line="+75"/>
        <source>提取音频</source>
        <translation>Extract sound</translation>
    </message>
    <message>
        <location line="-74"/>
        <source>预提取声音...</source>
        <translation>Pre-extract sound...</translation>
    </message>
    <message>
        <location line="+2"/>
        <source>预提取AVI文件的声音</source>
        <translation>Pre-extract the sound of the AVI files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>添加</source>
        <translation>Add</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>删除</source>
        <translation>Delete</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>清空</source>
        <translation>Clear</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+204"/>
        <source>视频文件</source>
        <translation>Video file</translation>
    </message>
    <message>
        <location line="+3"/>
        <source>Flash 动画</source>
        <translation>Flash movies</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>所有文件</source>
        <translation>All files</translation>
    </message>
</context>
<context>
    <name>omm::gui::PreDistillSoundDialog</name>
    <message>
        <location filename="../src/gui/playback/PreDistillSoundDialog.cpp" line="+19"/>
        <source>预提取AVI文件的声音</source>
        <translation>Pre-extract the sound of the AVI files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>AVI声音文件路径列表</source>
        <translation>AVI sound file list</translation>
    </message>
    <message>
        <location line="+18"/>
        <source>提取AVI声音</source>
        <translation>Extract AVI sound</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>提取AVI文件的声音</source>
        <translation>Extract the sound of the AVI files</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>确定</source>
        <translation>OK</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>取消</source>
        <translation>Cancel</translation>
    </message>
    <message>
        <location line="+30"/>
        <source>清空当前声音文件</source>
        <translation>Clear the current sound file</translation>
    </message>
    <message>
        <location line="+1"/>
        <source>清除全部声音文件</source>
        <translation>Clear all sound files</translation>
    </message>
</context>
</TS>
