<?xml version="1.0" encoding="utf-8"?>
<!DOCTYPE TS>
<TS version="2.1" language="en" sourcelanguage="vi">
  <context>
    <name>Quillframe</name>
    <message>
      <source> %lld ảnh không đọc được.</source>
      <translation type="vanished"> %lld photos could not be read.</translation>
    </message>
    <message numerus="yes">
      <source> %n ảnh không đọc được.</source>
      <translation>
        <numerusform> %n photo could not be read.</numerusform>
        <numerusform> %n photos could not be read.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source> (%n ảnh): </source>
      <translation>
        <numerusform> (%n photo): </numerusform>
        <numerusform> (%n photos): </numerusform>
      </translation>
    </message>
    <message>
      <source> (AI làm vài lượt cho mỗi ảnh, lần lượt từng ảnh</source>
      <translation> (the AI makes several passes per photo, one photo at a time</translation>
    </message>
    <message>
      <source> (y nguyên)</source>
      <translation> (unchanged)</translation>
    </message>
    <message>
      <source> (đã sửa)</source>
      <translation> (fixed)</translation>
    </message>
    <message>
      <source> Bỏ qua: </source>
      <translation> Skipped: </translation>
    </message>
    <message>
      <source> File RAW không có ảnh JPEG của máy, nên dùng màu trung tính.</source>
      <translation> The RAW file holds no camera JPEG, so neutral colours are used.</translation>
    </message>
    <message>
      <source> Không đọc được: </source>
      <translation> Could not read: </translation>
    </message>
    <message>
      <source> Màu gốc lấy theo màu máy ảnh, học từ ảnh JPEG máy nhúng trong file RAW (khớp </source>
      <translation> Base colours follow the camera's look, learned from the JPEG embedded in the RAW file (match </translation>
    </message>
    <message>
      <source> Nên giữ không khí màu này.</source>
      <translation> Keep this colour mood.</translation>
    </message>
    <message>
      <source> Sắc độ %.0f°.</source>
      <translation> Hue %.0f°.</translation>
    </message>
    <message>
      <source> kèm cách chỉnh AI.</source>
      <translation> with the AI editing request.</translation>
    </message>
    <message>
      <source> về mặc định</source>
      <translation> to its default</translation>
    </message>
    <message>
      <source> Độ sáng da %.0f%% (đẹp nhất khoảng 45–65%%).</source>
      <translation> Skin brightness %.0f%% (best around 45–65%%).</translation>
    </message>
    <message>
      <source> Độ sáng giữa ảnh %.0f%%.</source>
      <translation> Midtone brightness %.0f%%.</translation>
    </message>
    <message>
      <source> để ghi vào ảnh khi xuất.</source>
      <translation> to write into the photo on export.</translation>
    </message>
    <message>
      <source> để không làm nặng máy chủ dùng chung).</source>
      <translation> so as not to load the shared server).</translation>
    </message>
    <message>
      <source> — chưa có bộ máy AI (llama-server): đặt nó cạnh Quillframe, trên PATH hoặc trong QUILLFRAME_LLAMA</source>
      <translation> — no AI engine (llama-server) found: put it beside Quillframe, on PATH or in QUILLFRAME_LLAMA</translation>
    </message>
    <message>
      <source>%1 hoặc %2</source>
      <translation>%1 or %2</translation>
    </message>
    <message>
      <source>%@ %lld</source>
      <translation>%@ %lld</translation>
    </message>
    <message>
      <source>%@ (%@) chỉnh lại preset theo nhóm.</source>
      <translation>%@ (%@) had the preset refitted per group.</translation>
    </message>
    <message>
      <source>%@ (chuẩn %@)</source>
      <translation>%@ (base %@)</translation>
    </message>
    <message>
      <source>%@ là thư mục hoặc tệp đặc biệt, không phải tệp thiết lập sẵn.</source>
      <translation>%@ is a folder or a special file, not a preset file.</translation>
    </message>
    <message>
      <source>%@ · bão hòa</source>
      <translation>%@ · saturation</translation>
    </message>
    <message>
      <source>%@ · sắc độ</source>
      <translation>%@ · hue</translation>
    </message>
    <message>
      <source>%@ · độ sáng</source>
      <translation>%@ · luminance</translation>
    </message>
    <message>
      <source>%@ ảnh trắng xóa, mất chi tiết (thường là trời, áo trắng, đèn).</source>
      <translation>%@ of the photo is pure white with no detail (usually sky, white clothes, lights).</translation>
    </message>
    <message>
      <source>%@ ảnh đen đặc, mất chi tiết.</source>
      <translation>%@ of the photo is solid black with no detail.</translation>
    </message>
    <message>
      <source>%lld</source>
      <translation>%lld</translation>
    </message>
    <message>
      <source>%lld nhóm khác (%lld ảnh) chỉnh lại preset theo nhóm.</source>
      <translation type="vanished">%lld other groups (%lld photos) had the preset refitted per group.</translation>
    </message>
    <message>
      <source>%lld nhóm ảnh khác thông số (%lld ảnh): </source>
      <translation type="vanished">%lld groups of differently shot photos (%lld photos): </translation>
    </message>
    <message>
      <source>%lld nét</source>
      <translation>%lld strokes</translation>
    </message>
    <message>
      <source>%lld preset · %lld nhóm</source>
      <translation>%lld presets · %lld groups</translation>
    </message>
    <message>
      <source>%lld px</source>
      <translation>%lld px</translation>
    </message>
    <message>
      <source>%lld × %lld</source>
      <translation>%lld × %lld</translation>
    </message>
    <message>
      <source>%lld ảnh</source>
      <translation type="vanished">%lld photos</translation>
    </message>
    <message>
      <source>%lld ảnh chưa chép được an toàn (ảnh trên thẻ vẫn còn nguyên, hãy nhập lại):</source>
      <translation type="vanished">%lld photos were not copied safely (the photos on the card are untouched; import again):</translation>
    </message>
    <message>
      <source>%lld ảnh cùng thông số: dùng chung 1 preset</source>
      <translation type="vanished">%lld photos shot alike: sharing 1 preset</translation>
    </message>
    <message>
      <source>%lld ảnh không đọc được</source>
      <translation type="vanished">%lld photos could not be read</translation>
    </message>
    <message>
      <source>%lld ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</source>
      <translation type="vanished">%lld photos · Tap a photo to view it full size; touch and hold it to save it to your device.</translation>
    </message>
    <message>
      <source>%lld ảnh · bản xem thử · %@</source>
      <translation type="vanished">%lld photos · proof sheet · %@</translation>
    </message>
    <message>
      <source>%lld ảnh · đã chỉnh %lld · đang chọn %lld</source>
      <translation type="vanished">%lld photos · %lld edited · %lld selected</translation>
    </message>
    <message>
      <source>%lld ảnh, %@, chụp %@ (%lld ngày) · %lld ảnh mới</source>
      <translation type="vanished">%lld photos, %@, taken %@ (%lld days) · %lld new</translation>
    </message>
    <message>
      <source>%lld ảnh, %lld loạt chụp: %lld ảnh tốt nhất; %lld ảnh có lỗi (%lld nhắm mắt, %lld mờ nét).</source>
      <translation type="vanished">%lld photos, %lld bursts: %lld best photos; %lld photos with faults (%lld eyes closed, %lld blurry).</translation>
    </message>
    <message>
      <source>%lld ảnh. Người dùng cùng mạng Wi-Fi quét mã bằng camera điện thoại để xem và lưu ảnh. Ảnh chỉ được chia sẻ khi máy này đang mở Quillframe và chưa bấm Dừng.</source>
      <translation type="vanished">%lld photos. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed.</translation>
    </message>
    <message>
      <source>%lld%</source>
      <translation>%lld%</translation>
    </message>
    <message>
      <source>%lld–%lld°</source>
      <translation>%lld–%lld°</translation>
    </message>
    <message numerus="yes">
      <source>%n công thức</source>
      <translation>
        <numerusform>%n recipe</numerusform>
        <numerusform>%n recipes</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n loạt</source>
      <translation>
        <numerusform>%n burst</numerusform>
        <numerusform>%n bursts</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n loạt chụp</source>
      <translation>
        <numerusform>%n burst</numerusform>
        <numerusform>%n bursts</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ngày</source>
      <translation>
        <numerusform>%n day</numerusform>
        <numerusform>%n days</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n nhóm khác</source>
      <translation>
        <numerusform>%n other group</numerusform>
        <numerusform>%n other groups</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n nhóm ảnh khác thông số</source>
      <translation>
        <numerusform>%n group of differently shot photos</numerusform>
        <numerusform>%n groups of differently shot photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh</source>
      <translation>
        <numerusform>%n photo</numerusform>
        <numerusform>%n photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh chưa chép được an toàn (ảnh trên thẻ vẫn còn nguyên, hãy nhập lại):</source>
      <translation>
        <numerusform>%n photo was not copied safely (the photos on the card are untouched; import again):</numerusform>
        <numerusform>%n photos were not copied safely (the photos on the card are untouched; import again):</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh có lỗi</source>
      <translation>
        <numerusform>%n photo with faults</numerusform>
        <numerusform>%n photos with faults</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh cùng thông số: dùng chung 1 preset</source>
      <translation>
        <numerusform>%n photo shot alike: sharing 1 preset</numerusform>
        <numerusform>%n photos shot alike: sharing 1 preset</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh dùng chung preset, </source>
      <translation>
        <numerusform>%n photo shares the preset, </numerusform>
        <numerusform>%n photos share the preset, </numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh không đọc được</source>
      <translation>
        <numerusform>%n photo could not be read</numerusform>
        <numerusform>%n photos could not be read</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh tốt nhất</source>
      <translation>
        <numerusform>%n best photo</numerusform>
        <numerusform>%n best photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh · Chạm vào ảnh để xem lớn, giữ ngón tay trên ảnh để lưu vào máy.</source>
      <translation>
        <numerusform>%n photo · Tap a photo to view it full size; touch and hold it to save it to your device.</numerusform>
        <numerusform>%n photos · Tap a photo to view it full size; touch and hold it to save it to your device.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh · bản xem thử · %@</source>
      <translation>
        <numerusform>%n photo · proof sheet · %@</numerusform>
        <numerusform>%n photos · proof sheet · %@</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh · đã chỉnh %lld · đang chọn %lld</source>
      <translation>
        <numerusform>%n photo · %lld edited · %lld selected</numerusform>
        <numerusform>%n photos · %lld edited · %lld selected</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh áp y nguyên.</source>
      <translation>
        <numerusform>%n photo gets it unchanged.</numerusform>
        <numerusform>%n photos get it unchanged.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh, %@, chụp %@ (%@) · %lld ảnh mới</source>
      <translation>
        <numerusform>%n photo, %@, taken %@ (%@) · %lld new</numerusform>
        <numerusform>%n photos, %@, taken %@ (%@) · %lld new</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh, %@: %@; %@ (%lld nhắm mắt, %lld mờ nét).</source>
      <translation>
        <numerusform>%n photo, %@: %@; %@ (%lld eyes closed, %lld blurry).</numerusform>
        <numerusform>%n photos, %@: %@; %@ (%lld eyes closed, %lld blurry).</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>%n ảnh. Người dùng cùng mạng Wi-Fi quét mã bằng camera điện thoại để xem và lưu ảnh. Ảnh chỉ được chia sẻ khi máy này đang mở Quillframe và chưa bấm Dừng.</source>
      <translation>
        <numerusform>%n photo. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed.</numerusform>
        <numerusform>%n photos. People on the same Wi-Fi network scan the code with their phone camera to view and save the photos. Photos are shared only while Quillframe is open on this computer and Stop has not been pressed.</numerusform>
      </translation>
    </message>
    <message>
      <source>(bản sao)</source>
      <translation>(copy)</translation>
    </message>
    <message>
      <source>(tương đương %@ mm)</source>
      <translation>(%@ mm equivalent)</translation>
    </message>
    <message>
      <source>, dịu hơn chút</source>
      <translation>, a little softer</translation>
    </message>
    <message>
      <source>, khuôn mặt sáng hơn</source>
      <translation>, brighter faces</translation>
    </message>
    <message>
      <source>, mát hơn chút</source>
      <translation>, a little cooler</translation>
    </message>
    <message>
      <source>, đã có bộ máy AI (llama-server)</source>
      <translation>, AI engine (llama-server) found</translation>
    </message>
    <message>
      <source>, đậm hơn chút</source>
      <translation>, a little bolder</translation>
    </message>
    <message>
      <source>, ấm hơn chút</source>
      <translation>, a little warmer</translation>
    </message>
    <message>
      <source>100%</source>
      <translation>100%</translation>
    </message>
    <message>
      <source>1080 px (mạng xã hội)</source>
      <translation>1080 px (social media)</translation>
    </message>
    <message>
      <source>2 : 3 (dọc)</source>
      <translation>2 : 3 (portrait)</translation>
    </message>
    <message>
      <source>2026-10-29, hoặc chỉ năm 1968</source>
      <translation>2026-10-29, or just the year 1968</translation>
    </message>
    <message>
      <source>2048 px</source>
      <translation>2048 px</translation>
    </message>
    <message>
      <source>3 : 4 (dọc)</source>
      <translation>3 : 4 (portrait)</translation>
    </message>
    <message>
      <source>3000 px</source>
      <translation>3000 px</translation>
    </message>
    <message>
      <source>4 : 5 (dọc)</source>
      <translation>4 : 5 (portrait)</translation>
    </message>
    <message>
      <source>4096 px</source>
      <translation>4096 px</translation>
    </message>
    <message>
      <source>9 : 16 (dọc)</source>
      <translation>9 : 16 (portrait)</translation>
    </message>
    <message>
      <source>; chạy ngay trên máy này, không cần mạng).</source>
      <translation>; runs right on this computer, no network needed).</translation>
    </message>
    <message>
      <source>; tự kiểm đã sửa: </source>
      <translation>; self-check fixed: </translation>
    </message>
    <message>
      <source>; ảnh thu nhỏ được gửi tới Anthropic và tính phí theo token).</source>
      <translation>; small previews are sent to Anthropic and billed by token).</translation>
    </message>
    <message>
      <source>AI</source>
      <translation>AI</translation>
    </message>
    <message>
      <source>AI nhận xét, tôi duyệt rồi mới áp dụng</source>
      <translation>AI comments, I review before applying</translation>
    </message>
    <message>
      <source>AI nhận xét: </source>
      <translation>AI advice: </translation>
    </message>
    <message>
      <source>AI so lần cuối: bản gốc đẹp hơn, giữ ảnh gốc. </source>
      <translation>AI final comparison: the original looks better, keeping the original. </translation>
    </message>
    <message>
      <source>AI so lần cuối: giao bản đã chỉnh. </source>
      <translation>AI final comparison: delivering the edit. </translation>
    </message>
    <message>
      <source>AI sẽ chỉ chỉnh trong vùng đã khoanh</source>
      <translation>The AI will edit only inside the marked region</translation>
    </message>
    <message>
      <source>AI thấy ảnh đã ổn, không cần chỉnh thêm.</source>
      <translation>The AI finds the photo fine; nothing more to adjust.</translation>
    </message>
    <message>
      <source>AI trên máy không chạy được trên máy tính này.</source>
      <translation>On-device AI cannot run on this computer.</translation>
    </message>
    <message>
      <source>AI trên máy không trả lời. Thử lại, hoặc chọn mô hình nhỏ hơn ở nút bánh răng.</source>
      <translation>The on-device AI is not answering. Try again, or choose a smaller model with the gear button.</translation>
    </message>
    <message>
      <source>AI trên máy này</source>
      <translation>On-device AI</translation>
    </message>
    <message>
      <source>AI trên máy này (không cần mạng)</source>
      <translation>AI on this computer (no network needed)</translation>
    </message>
    <message>
      <source>AI trên máy tách người (hoặc mọi vật nổi bật) ra khỏi nền; sau đó chọn nền trong suốt, một màu, nền cũ làm mờ hoặc một ảnh khác, rồi đặt lại vị trí, kích thước.</source>
      <translation>The on-device AI cuts the people (or every salient thing) out of the background; then choose a transparent background, a colour, the old background blurred or another picture, and set position and size.</translation>
    </message>
    <message>
      <source>AI trên máy đang dùng mô hình “%@”. Đợi AI làm xong rồi xóa.</source>
      <translation>The on-device AI is using the model “%@”. Wait until it is done, then delete it.</translation>
    </message>
    <message>
      <source>AI trên máy đã sẵn sàng (%@).</source>
      <translation>The on-device AI is ready (%@).</translation>
    </message>
    <message>
      <source>AI trả lời không đúng dạng.</source>
      <translation>The AI's reply is not in the right form.</translation>
    </message>
    <message>
      <source>AI tách người hoặc vật nổi bật khỏi nền, rồi thay bằng nền trong suốt, một màu, nền cũ làm mờ hoặc ảnh khác. Xuất PNG/TIFF để giữ nền trong suốt.</source>
      <translation>AI separates the person or main subject from the background, then replaces it with transparency, a plain colour, the original blurred, or another photo. Export PNG/TIFF to keep a transparent background.</translation>
    </message>
    <message>
      <source>AI từ chối yêu cầu này.</source>
      <translation>The AI declined this request.</translation>
    </message>
    <message>
      <source>AI từ chối yêu cầu này: %@</source>
      <translation>The AI declined this request: %@</translation>
    </message>
    <message>
      <source>AI tự chỉnh luôn</source>
      <translation>Let the AI edit right away</translation>
    </message>
    <message>
      <source>AI tự chỉnh luôn: AI kéo các thanh, xem lại rồi sửa tiếp (⌘Z để quay lại). AI nhận xét: AI xem ảnh, nói chỗ cần sửa và đề xuất, bấm Áp dụng mới chỉnh. Cả hai dùng AI đang chọn ở nút bánh răng.</source>
      <translation>Let the AI edit: the AI moves the sliders, reviews and refines (⌘Z to go back). AI comments: the AI looks at the photo, says what to fix and proposes changes, applied only when you press Apply. Both use the AI chosen under the gear button.</translation>
    </message>
    <message>
      <source>AI tự chỉnh: </source>
      <translation>AI edit: </translation>
    </message>
    <message>
      <source>AI tự tách người và nền. Chọn Người hoặc Nền rồi kéo thanh trượt để chỉnh riêng phần đó, ví dụ làm sáng người mà không đổi nền.</source>
      <translation>AI separates people from the background. Choose People or Background, then drag the sliders to adjust that part alone, for example brighten the people without changing the background.</translation>
    </message>
    <message>
      <source>AI tự tìm khuôn mặt trên máy: kéo thanh để đều màu da, xóa mụn, sáng mắt, giảm quầng thâm, trắng răng. Chỉ tác động lên khuôn mặt.</source>
      <translation>AI finds faces on this computer: drag the sliders to even skin tone, remove spots, brighten eyes, reduce dark circles, whiten teeth. Only faces are affected.</translation>
    </message>
    <message>
      <source>AI xem lại và hoàn thiện từng ảnh (%@)</source>
      <translation>AI reviews and finishes each photo (%@)</translation>
    </message>
    <message>
      <source>AI đang làm…</source>
      <translation>The AI is working…</translation>
    </message>
    <message>
      <source>AI đang xem ảnh… %llds</source>
      <translation>The AI is looking at the photo… %llds</translation>
    </message>
    <message>
      <source>AI đã xong.</source>
      <translation>The AI is done.</translation>
    </message>
    <message>
      <source>Anh</source>
      <comment>file name word for a photo</comment>
      <translation>Photo</translation>
    </message>
    <message>
      <source>Biểu tượng</source>
      <translation>Icons</translation>
    </message>
    <message>
      <source>Biểu đồ sáng tối. Tam giác góc sáng lên khi vùng tối hoặc vùng sáng bị cháy.</source>
      <translation>Histogram. The corner triangles light up when shadows or highlights clip.</translation>
    </message>
    <message>
      <source>Bám theo mép vật</source>
      <translation>Follow object edges</translation>
    </message>
    <message>
      <source>Báo cáo: “%@”</source>
      <translation>Report: “%@”</translation>
    </message>
    <message>
      <source>Bão hòa</source>
      <translation>Saturation</translation>
    </message>
    <message>
      <source>Bóng râm</source>
      <translation>Shade</translation>
    </message>
    <message>
      <source>Bóng tóc</source>
      <translation>Hair shine</translation>
    </message>
    <message>
      <source>Bóng đổ</source>
      <translation>Drop shadow</translation>
    </message>
    <message>
      <source>Bù sáng</source>
      <translation>Exposure compensation</translation>
    </message>
    <message>
      <source>Bước AI thất bại (%@).</source>
      <translation>The AI step failed (%@).</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản %@. Tải và cài bản mới ngay bây giờ?</source>
      <translation>You are using version %@. Download and install the new version now?</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản mới nhất</source>
      <translation>You’re up to date</translation>
    </message>
    <message>
      <source>Bạn đang dùng bản mới nhất (%@).</source>
      <translation>You are using the latest version (%@).</translation>
    </message>
    <message>
      <source>BẢN: </source>
      <translation>SNAPSHOT: </translation>
    </message>
    <message>
      <source>Bản %lld</source>
      <translation>Snapshot %lld</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có nét cọ quá lớn (bán kính %1% cạnh dài của ảnh, tối đa %2%).</source>
      <translation>The edit has a brush stroke that is too large (a radius of %1% of the photo’s long edge, at most %2%).</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có nét cọ quá lớn (tối đa %1% cạnh dài của ảnh).</source>
      <translation>The edit has a brush stroke that is too large (at most %1% of the photo’s long edge).</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có quá nhiều %1 (%2, tối đa %3).</source>
      <translation>The edit has too many %1 (%2, at most %3).</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa có quá nhiều điểm cọ (tối đa %@).</source>
      <translation>The edit has too many brush points (at most %@).</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa gộp lại cần quá nhiều bộ nhớ (cần %1% bộ nhớ cho phép của một bản chỉnh sửa, tối đa %2%): hãy bớt vùng đổi màu trang phục, điểm sửa vết hoặc lớp.</source>
      <translation type="vanished">The edit as a whole needs too much memory (it needs %1% of the memory one edit may use, at most %2%): remove some garment recolours, heal spots or layers.</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa gộp lại quá nặng (cần %1% sức dựng cho phép của một bản chỉnh sửa, tối đa %2%): hãy bớt %3.</source>
      <translation>The edit as a whole is too heavy (it needs %1% of what one edit may cost to render, at most %2%): remove some %3.</translation>
    </message>
    <message>
      <source>Bản chỉnh sửa gộp lại quá nặng (cần %1% sức dựng cho phép của một bản chỉnh sửa, tối đa %2%): hãy bớt lớp, vùng đổi màu trang phục, điểm sửa vết hoặc nét cọ.</source>
      <translation type="vanished">The edit as a whole is too heavy (it needs %1% of what one edit may cost to render, at most %2%): remove some layers, garment recolours, heal spots or brush strokes.</translation>
    </message>
    <message>
      <source>Bản chụp nhanh</source>
      <translation>Snapshots</translation>
    </message>
    <message>
      <source>Bản cài này được làm khi chưa có địa chỉ máy chủ cập nhật. </source>
      <translation>This copy was built without an update server address. </translation>
    </message>
    <message>
      <source>Bản cập nhật lớn hơn mức cho phép nên không được tải.</source>
      <translation>The update is larger than allowed, so it was not downloaded.</translation>
    </message>
    <message>
      <source>Bản mới được dùng từ lần mở ứng dụng tới.</source>
      <translation>The new version is used the next time you open the app.</translation>
    </message>
    <message>
      <source>Bản này chưa bật tự cập nhật</source>
      <translation>Automatic updates are off in this copy</translation>
    </message>
    <message>
      <source>Bản quyền</source>
      <translation>Copyright</translation>
    </message>
    <message>
      <source>Bản tải về không đúng kích thước đã công bố nên đã bị bỏ.</source>
      <translation>The download does not have the announced size, so it was discarded.</translation>
    </message>
    <message>
      <source>Bản tự lưu của dự án “%@” không mở lại được: %@</source>
      <translation>The autosaved copy of project “%@” could not be reopened: %@</translation>
    </message>
    <message>
      <source>Bản tự lưu của dự án “%@” không đọc được (%@); bản này được giữ lại ở “%@”.</source>
      <translation type="vanished">The autosaved copy of project “%@” could not be read (%@); it has been kept at “%@”.</translation>
    </message>
    <message>
      <source>Bản tự lưu của dự án “%@” không đọc được: %@</source>
      <translation>The autosaved copy of project “%@” could not be read: %@</translation>
    </message>
    <message>
      <source>Bản tự lưu của dự án “%@” không đọc được: %@ Bản này được giữ lại ở “%@”.</source>
      <translation>The autosaved copy of project “%@” could not be read: %@ It has been kept at “%@”.</translation>
    </message>
    <message>
      <source>Bản đang dùng vẫn giữ nguyên.</source>
      <translation>The installed version is unchanged.</translation>
    </message>
    <message>
      <source>Bảng phím tắt này</source>
      <translation>This shortcut table</translation>
    </message>
    <message>
      <source>Bảng xem thử %lld ảnh</source>
      <translation type="vanished">Proof sheet of %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Bảng xem thử %n ảnh</source>
      <translation>
        <numerusform>Proof sheet of %n photo</numerusform>
        <numerusform>Proof sheet of %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Bảng xem thử PDF…</source>
      <translation>PDF Proof Sheet…</translation>
    </message>
    <message>
      <source>Bảo vệ nền (cột, khung cửa không cong)</source>
      <translation>Protect background (keep lines straight)</translation>
    </message>
    <message>
      <source>Bấm (hoặc Enter) để chọn thư mục và tên tệp, rồi xuất ảnh</source>
      <translation>Click (or press Enter) to choose a folder and file name, then export the photo</translation>
    </message>
    <message>
      <source>Bấm Chọn quần áo rồi bấm lên chiếc áo trên ảnh để đổi màu cả mảnh vải; chỉnh Độ lan nếu chọn thiếu hoặc lan sang chỗ khác.</source>
      <translation>Click Pick clothes, then click the garment in the photo to recolour the whole piece of fabric; adjust Spread if the selection misses parts or spills over.</translation>
    </message>
    <message>
      <source>Bấm Nắn thẳng tự động</source>
      <translation>Click Auto Straighten</translation>
    </message>
    <message>
      <source>Bấm Sửa tự động (⇧⌘U) để máy tự sửa sáng tối, màu; xem điểm và nhận xét về ảnh; bấm một ô Phong cách để áp phong cách.</source>
      <translation>Click Auto Fix (⇧⌘U) to correct exposure and colour automatically; see the photo's score and comments; click a Style tile to apply a style.</translation>
    </message>
    <message>
      <source>Bấm Thêm lớp để chỉnh riêng một vùng: dải chuyển (làm tối trời), vùng tròn, cọ tô… Mỗi lớp có vùng chọn và thanh chỉnh riêng.</source>
      <translation>Click Add layer to adjust one area: a gradient (darken the sky), a radial area, a brush… Each layer has its own selection and sliders.</translation>
    </message>
    <message>
      <source>Bấm lần nữa để gỡ preset</source>
      <translation>Click again to remove the preset</translation>
    </message>
    <message>
      <source>Bấm máy từ máy tính</source>
      <translation>Fire the shutter from the computer</translation>
    </message>
    <message>
      <source>Bấm một bước để quay về đúng lúc đó; các bước sau vẫn làm lại được (⇧⌘Z) cho tới khi chỉnh tiếp. Bấm phải để lưu bước thành bản chụp nhanh.</source>
      <translation>Click a step to go back to exactly that moment; the later steps can still be redone (⇧⌘Z) until you edit again. Right-click to save the step as a snapshot.</translation>
    </message>
    <message>
      <source>Bấm một ô để áp phong cách. Ảnh được sửa sáng tối, màu trước rồi mới thêm phong cách; ⌘Z để quay lại.</source>
      <translation>Click a tile to apply a style. Light and colour are corrected first, then the style is added; ⌘Z to go back.</translation>
    </message>
    <message>
      <source>Bấm nút rồi bấm lên chiếc áo (quần, khăn, áo lễ…) trên ảnh: máy chọn cả mảnh vải cùng màu, kể cả nếp gấp.</source>
      <translation>Press the button, then click the shirt (trousers, scarf, vestment…) on the photo: the whole piece of cloth of that colour is chosen, folds included.</translation>
    </message>
    <message>
      <source>Bấm tiêu đề để mở/thu gọn mục.</source>
      <translation>Click the title to expand or collapse the section.</translation>
    </message>
    <message>
      <source>Bấm vào chỗ màu xám hoặc trắng trên ảnh.</source>
      <translation>Click a grey or white spot on the photo.</translation>
    </message>
    <message>
      <source>Bấm vào khuôn mặt để chỉ chỉnh người đó (bấm thêm để chọn nhiều người). Không chọn ai thì chỉnh tất cả. Áp cho da, mắt, tóc, khuôn mặt, dáng người, mở mắt.</source>
      <translation>Click a face to edit only that person (click more to choose several). With nobody chosen, everyone is edited. Applies to skin, eyes, hair, face, figure and open eyes.</translation>
    </message>
    <message>
      <source>Bấm vào một khuôn mặt để chỉ chỉnh người đó; bấm thêm mặt khác để chỉnh cả họ; bấm lại để bỏ.</source>
      <translation>Click a face to edit only that person; click more faces to edit them too; click again to remove.</translation>
    </message>
    <message>
      <source>Bấm vào số để gõ giá trị chính xác.</source>
      <translation>Click the number to type an exact value.</translation>
    </message>
    <message>
      <source>Bấm vào thư mục để xem bên trong; bấm đúp để mở ảnh của thư mục vào Quillframe. Số bên phải là số ảnh.</source>
      <translation>Click a folder to look inside; double-click to open its photos in Quillframe. The number on the right is the photo count.</translation>
    </message>
    <message>
      <source>Bấm vào áo, quần trên ảnh…</source>
      <translation>Click the clothes on the photo…</translation>
    </message>
    <message>
      <source>Bấm ô màu để chọn màu nền tùy ý.</source>
      <translation>Click the colour box to choose any background colour.</translation>
    </message>
    <message>
      <source>Bấm đúp hoặc chụm hai ngón tay để phóng to cả hai ảnh cùng chỗ; kéo để di chuyển, bấm đúp lần nữa để xem cả ảnh.</source>
      <translation>Double-click or pinch to zoom both photos at the same spot; drag to move, double-click again to see the whole photo.</translation>
    </message>
    <message>
      <source>Bấm đúp để mở thư mục. Chọn tệp preset (.xmp, .lrtemplate) hoặc cả thư mục chứa preset, rồi bấm Thêm.</source>
      <translation>Double-click to open a folder. Choose preset files (.xmp, .lrtemplate) or whole folders of presets, then click Add.</translation>
    </message>
    <message>
      <source>Bấm đúp để mở ảnh</source>
      <translation>Double-click to open the photo</translation>
    </message>
    <message>
      <source>Bấm đúp để mở ảnh này</source>
      <translation>Double-click to open this photo</translation>
    </message>
    <message>
      <source>Bấm đúp để sửa ảnh · ⌘/⇧ chọn nhiều · 1–5 sao · P chọn, X loại, U bỏ cờ · 6–9 nhãn màu · ⌘F tìm</source>
      <translation>Double-click to edit · ⌘/⇧ to select several · 1–5 stars · P pick, X reject, U unflag · 6–9 colour labels · ⌘F find</translation>
    </message>
    <message>
      <source>Bấm đúp để vào thư mục</source>
      <translation>Double-click to go into the folder</translation>
    </message>
    <message>
      <source>Bấm đúp để đặt lại.</source>
      <translation>Double-click to reset.</translation>
    </message>
    <message>
      <source>Bấm để AI trên máy tách người khỏi nền, rồi chọn nền mới bên dưới.</source>
      <translation>Click to have the on-device AI cut the people out of the background, then choose a new background below.</translation>
    </message>
    <message>
      <source>Bấm để bật cọ xóa, rồi tô kín vết bẩn hay vật thừa trên ảnh; nhả tay là máy lấp lại. Phím Q; [ ] đổi cỡ cọ.</source>
      <translation>Click to turn on the remove brush, then paint over the stain or stray object in the photo; on release it is filled in. Key Q; [ ] change the brush size.</translation>
    </message>
    <message>
      <source>Bấm để bắt đầu chỉnh hàng loạt. Ảnh gốc không bị đổi; mọi chỉnh sửa có thể sửa lại sau.</source>
      <translation>Click to start the batch edit. Originals are not changed; every edit can be revised later.</translation>
    </message>
    <message>
      <source>Bấm để bắt đầu nhận ảnh: mỗi ảnh mới chụp sẽ tự về thư mục trên và hiện ngay.</source>
      <translation>Start receiving photos: each new shot lands in the folder above and shows at once.</translation>
    </message>
    <message>
      <source>Bấm để bỏ logo đã chọn; khi đó dòng chữ bên dưới (nếu có) được dùng làm dấu.</source>
      <translation>Click to remove the chosen logo; the text below (if any) is then used as the mark.</translation>
    </message>
    <message>
      <source>Bấm để bỏ lọc theo người và hiện lại mọi ảnh trong thư mục.</source>
      <translation>Click to stop filtering by person and show every photo of the folder again.</translation>
    </message>
    <message>
      <source>Bấm để bỏ lọc ảnh tự động và hiện lại mọi ảnh trong thư mục.</source>
      <translation>Click to stop the automatic culling filter and show every photo of the folder again.</translation>
    </message>
    <message>
      <source>Bấm để bỏ mọi bộ lọc và hiện lại tất cả ảnh trong thư mục.</source>
      <translation>Click to clear every filter and show all photos of the folder again.</translation>
    </message>
    <message>
      <source>Bấm để bỏ từ khóa “%@”.</source>
      <translation>Click to remove the keyword “%@”.</translation>
    </message>
    <message>
      <source>Bấm để bỏ đề xuất của AI. Ảnh giữ nguyên như hiện tại.</source>
      <translation>Click to drop the AI's proposal. The photo stays as it is.</translation>
    </message>
    <message>
      <source>Bấm để chép các nhóm đã đánh dấu (Return). Sau đó chọn ảnh khác và bấm Dán (⇧⌘V).</source>
      <translation>Click to copy the ticked groups (Return). Then select other photos and click Paste (⇧⌘V).</translation>
    </message>
    <message>
      <source>Bấm để chép địa chỉ trang ảnh, rồi dán gửi qua tin nhắn cho người cùng mạng Wi-Fi.</source>
      <translation>Click to copy the gallery address, then paste it into a message to people on the same Wi-Fi network.</translation>
    </message>
    <message>
      <source>Bấm để chỉ hiện các nhóm khác ảnh chuẩn ở mặt này.</source>
      <translation>Click to show only the groups that differ from the base shot in this way.</translation>
    </message>
    <message>
      <source>Bấm để chọn mọi ảnh có người này, rồi xuất hoặc sửa tự động cùng lúc.</source>
      <translation>Click to select every photo of this person, then export or auto-fix them together.</translation>
    </message>
    <message>
      <source>Bấm để chọn một ảnh hoặc cả thư mục ảnh (⌘O). Cũng có thể kéo thả ảnh vào đây.</source>
      <translation>Click to choose a photo or a whole folder of photos (⌘O). You can also drag photos here.</translation>
    </message>
    <message>
      <source>Bấm để chọn một ảnh trên máy làm nền mới phía sau chủ thể.</source>
      <translation>Click to choose a picture on this computer as the new background behind the subject.</translation>
    </message>
    <message>
      <source>Bấm để chọn thư mục lưu hoặc theo dõi ảnh chụp. Chỉ đổi được khi chưa bắt đầu nối máy.</source>
      <translation>Choose the folder to save or watch shots in. Only possible before tethering starts.</translation>
    </message>
    <message>
      <source>Bấm để chọn thư mục đích rồi xuất các ảnh theo mọi công thức đang bật, mỗi công thức một thư mục con.</source>
      <translation>Click to choose the destination folder, then export the photos through every enabled recipe, one subfolder per recipe.</translation>
    </message>
    <message>
      <source>Bấm để chọn trong thư viện các ảnh của nhóm chuẩn.</source>
      <translation>Click to select the base group's photos in the library.</translation>
    </message>
    <message>
      <source>Bấm để chọn trong thư viện các ảnh của nhóm này.</source>
      <translation>Click to select this group's photos in the library.</translation>
    </message>
    <message>
      <source>Bấm để chọn trong thư viện các ảnh khác thông số ảnh chuẩn, để xem lại.</source>
      <translation>Click to select in the library the photos shot differently from the base shot, to review them.</translation>
    </message>
    <message>
      <source>Bấm để chọn tệp logo (PNG nền trong suốt đẹp nhất).</source>
      <translation>Click to choose a logo file (a PNG with a transparent background works best).</translation>
    </message>
    <message>
      <source>Bấm để chọn, ⌘/⇧ + bấm để chọn nhiều, bấm đúp để mở sửa. Bấm phải để xuất hoặc tìm người.</source>
      <translation>Click to select, ⌘/⇧ + click to select several, double-click to edit. Right-click to export or find people.</translation>
    </message>
    <message>
      <source>Bấm để dùng màu này làm nền.</source>
      <translation>Click to use this colour as the background.</translation>
    </message>
    <message>
      <source>Bấm để dừng AI ngay. Những gì AI đã chỉnh vẫn giữ; ⌘Z để quay lại.</source>
      <translation>Click to stop the AI now. What the AI has changed stays; ⌘Z to go back.</translation>
    </message>
    <message>
      <source>Bấm để dừng AI đang xem ảnh. Ảnh không bị thay đổi.</source>
      <translation>Click to stop the AI looking at the photo. The photo is not changed.</translation>
    </message>
    <message>
      <source>Bấm để dừng tải mô hình. Bấm Tải về để tải lại sau.</source>
      <translation>Click to stop downloading the model. Click Download to download it again later.</translation>
    </message>
    <message>
      <source>Bấm để dừng việc đang chạy giữa chừng.</source>
      <translation>Click to stop the running work part-way.</translation>
    </message>
    <message>
      <source>Bấm để gửi ngay yêu cầu "%@" cho AI chỉnh ảnh đang mở.</source>
      <translation>Click to send the request "%@" to the AI editing the open photo now.</translation>
    </message>
    <message>
      <source>Bấm để hiện mọi nhóm ảnh.</source>
      <translation>Click to show every group of photos.</translation>
    </message>
    <message>
      <source>Bấm để hiện thêm các mục đã đạt, hoặc chỉ hiện những điểm cần sửa.</source>
      <translation>Click to also show the items that are fine, or only the points to fix.</translation>
    </message>
    <message>
      <source>Bấm để hủy việc chuẩn bị ảnh và đóng bảng này.</source>
      <translation>Click to cancel preparing the photos and close this sheet.</translation>
    </message>
    <message>
      <source>Bấm để lưu các công thức rồi đóng cửa sổ, chưa xuất ảnh.</source>
      <translation>Click to save the recipes and close the window without exporting.</translation>
    </message>
    <message>
      <source>Bấm để lưu khóa vừa dán vào kho khóa của máy.</source>
      <translation>Click to save the pasted key in the computer's keyring.</translation>
    </message>
    <message>
      <source>Bấm để mở báo cáo chi tiết của lần áp preset này.</source>
      <translation>Click to open the detailed report of this preset application.</translation>
    </message>
    <message>
      <source>Bấm để mở trang ảnh trong trình duyệt của máy này, xem trước như trên điện thoại.</source>
      <translation>Click to open the gallery in this computer’s browser and preview it as a phone would show it.</translation>
    </message>
    <message>
      <source>Bấm để mở trong trình quản lý tệp thư mục chứa các mô hình AI đã tải về.</source>
      <translation>Click to open the folder of the downloaded AI models in the file manager.</translation>
    </message>
    <message>
      <source>Bấm để mở ảnh này. ⌘ + bấm hoặc ⇧ + bấm để chọn nhiều ảnh. Bấm phải để xuất hoặc tìm người.</source>
      <translation>Click to open this photo. ⌘ + click or ⇧ + click to select several photos. Right-click to export or find people.</translation>
    </message>
    <message>
      <source>Bấm để mở/đóng nhóm; chuột phải để đổi tên nhóm, đóng các nhóm khác hoặc mở tất cả.</source>
      <translation>Click to open or close the group; right-click to rename the group, close the other groups or open them all.</translation>
    </message>
    <message>
      <source>Bấm để ngừng nhận ảnh từ máy ảnh hoặc thư mục. Ảnh đã về vẫn giữ nguyên.</source>
      <translation>Stop receiving photos from the camera or folder. Photos already received stay.</translation>
    </message>
    <message>
      <source>Bấm để thay toàn bộ danh sách bằng các công thức mặc định. Các công thức tự tạo sẽ mất.</source>
      <translation>Click to replace the whole list with the default recipes. Recipes you made will be lost.</translation>
    </message>
    <message>
      <source>Bấm để thêm lớp chỉnh riêng một vùng: dải chuyển (M), vùng tròn (⇧M), cọ tô (K), vùng sáng hoặc trời. Phím O hiện vùng chọn.</source>
      <translation>Click to add a layer that adjusts one area only: graduated (M), radial (⇧M), brush (K), bright area or sky. The O key shows the selection.</translation>
    </message>
    <message>
      <source>Bấm để thêm một công thức mới, rồi đặt tên, cỡ ảnh, thư mục ở bên phải.</source>
      <translation>Click to add a new recipe, then set its name, size and folder on the right.</translation>
    </message>
    <message>
      <source>Bấm để thêm điểm, kéo để uốn, bấm đúp vào điểm để xóa.</source>
      <translation>Click to add a point, drag to bend, double-click a point to delete it.</translation>
    </message>
    <message>
      <source>Bấm để thêm “%@” (dùng gần đây).</source>
      <translation>Click to add “%@” (recently used).</translation>
    </message>
    <message>
      <source>Bấm để thêm “%@” (đang có ở %lld ảnh).</source>
      <translation type="vanished">Click to add “%@” (on %lld photos).</translation>
    </message>
    <message numerus="yes">
      <source>Bấm để thêm “%@” (đang có ở %n ảnh).</source>
      <translation>
        <numerusform>Click to add “%@” (on %n photo).</numerusform>
        <numerusform>Click to add “%@” (on %n photos).</numerusform>
      </translation>
    </message>
    <message>
      <source>Bấm để thử xem AI đang chọn có dùng được không: mô hình trên máy, máy AI nội bộ hoặc khóa Claude.</source>
      <translation>Click to check whether the chosen AI works: the on-device model, the local AI machine or the Claude key.</translation>
    </message>
    <message>
      <source>Bấm để tách mọi vật nổi bật (người và đồ vật) khỏi nền, không chỉ người.</source>
      <translation>Click to cut every salient thing (people and objects) out of the background, not only people.</translation>
    </message>
    <message>
      <source>Bấm để tải mô hình LaMa một lần, giúp cọ xóa lấp vật lớn liền mạch. Chạy trên máy.</source>
      <translation>Click to download the LaMa model once, so the remove brush fills large objects seamlessly. Runs on this computer.</translation>
    </message>
    <message>
      <source>Bấm để tải mô hình SAM một lần: tách người chính xác hơn, bỏ vật dính theo người. Chạy trên máy.</source>
      <translation>Click to download the SAM model once: more accurate people separation, drops objects attached to people. Runs on this computer.</translation>
    </message>
    <message>
      <source>Bấm để tắt chia sẻ. Điện thoại sẽ không xem được ảnh nữa.</source>
      <translation>Click to stop sharing. Phones will no longer be able to see the photos.</translation>
    </message>
    <message>
      <source>Bấm để vào thư mục này</source>
      <translation>Click to go into this folder</translation>
    </message>
    <message>
      <source>Bấm để xem bản này (⌘Z để quay lại). Bấm phải để so sánh, nhân bản, áp cho ảnh khác, đổi tên hoặc xóa.</source>
      <translation>Click to view this snapshot (⌘Z to go back). Right-click to compare, duplicate, apply to other photos, rename or delete.</translation>
    </message>
    <message>
      <source>Bấm để xem hoặc ẩn tên các ảnh trong nhóm.</source>
      <translation>Click to show or hide the names of the photos in the group.</translation>
    </message>
    <message>
      <source>Bấm để xem hết hoặc thu gọn danh sách thay đổi AI đề xuất.</source>
      <translation>Click to see all or collapse the list of changes the AI proposes.</translation>
    </message>
    <message>
      <source>Bấm để xóa công thức đang chọn. Luôn phải còn ít nhất một công thức.</source>
      <translation>Click to delete the selected recipe. At least one recipe must remain.</translation>
    </message>
    <message>
      <source>Bấm để xóa khóa Anthropic khỏi kho khóa của máy. Claude sẽ không dùng được đến khi dán khóa mới.</source>
      <translation>Click to delete the Anthropic key from the computer's keyring. Claude cannot be used until a new key is pasted.</translation>
    </message>
    <message>
      <source>Bấm để xóa mô hình này khỏi máy cho đỡ tốn chỗ. Muốn dùng lại thì tải về lần nữa.</source>
      <translation>Click to delete this model from the computer to free space. Download it again to use it again.</translation>
    </message>
    <message>
      <source>Bấm để xóa nhật ký các bước AI đã làm. Ảnh không bị đổi.</source>
      <translation>Click to clear the log of the AI's steps. The photo is not changed.</translation>
    </message>
    <message>
      <source>Bấm để áp cho ảnh này. Preset có biểu tượng đũa phép: giữ màu của preset, máy tự cân sáng tối và cân bằng trắng theo ảnh. Chuột phải để đổi cách áp hoặc xóa.</source>
      <translation>Click to apply to this photo. Presets with the magic wand keep their colour while light and white balance are fitted to the photo. Right-click to change how it applies or to delete it.</translation>
    </message>
    <message>
      <source>Bấm để áp các thay đổi AI đề xuất lên ảnh. Bấm ⌘Z nếu muốn quay lại.</source>
      <translation>Click to apply the AI's proposed changes to the photo. Press ⌘Z to go back.</translation>
    </message>
    <message>
      <source>Bấm để áp preset: nhóm chuẩn dùng chung, mỗi nhóm khác được chỉnh lại preset một lần.</source>
      <translation>Click to apply the preset: the base group shares it, every other group gets the preset refitted once.</translation>
    </message>
    <message>
      <source>Bấm để đánh dấu hoặc bỏ đánh dấu ảnh này.</source>
      <translation>Click to mark or unmark this photo.</translation>
    </message>
    <message>
      <source>Bấm để đánh dấu mọi nhóm chỉnh sửa, kể cả cắt khung.</source>
      <translation>Click to tick every group of settings, crop included.</translation>
    </message>
    <message>
      <source>Bấm để đóng bảng này (Return). Ảnh vẫn tiếp tục được chia sẻ.</source>
      <translation>Click to close this sheet (Return). The photos stay shared.</translation>
    </message>
    <message>
      <source>Bấm để đóng bảng này.</source>
      <translation>Click to close this sheet.</translation>
    </message>
    <message>
      <source>Bấm để đóng bảng tiến trình (Return).</source>
      <translation>Click to close the progress panel (Return).</translation>
    </message>
    <message>
      <source>Bấm để đóng mà không chỉnh ảnh nào.</source>
      <translation>Click to close without editing any photo.</translation>
    </message>
    <message>
      <source>Bấm để đóng mà không tìm (Esc).</source>
      <translation>Click to close without searching (Esc).</translation>
    </message>
    <message>
      <source>Bấm để đặt lại mục </source>
      <translation>Click to reset </translation>
    </message>
    <message>
      <source>Bấm để ẩn thông báo này và bỏ các dấu nên xem lại.</source>
      <translation>Click to hide this notice and remove the review marks.</translation>
    </message>
    <message>
      <source>Bấm để ẩn/hiện tác dụng của lớp này mà không xóa lớp.</source>
      <translation>Click to hide or show this layer's effect without deleting the layer.</translation>
    </message>
    <message>
      <source>Bấm ⌘Z để quay lại từng bước, hoặc So sánh (Y) để xem trước/sau.</source>
      <translation>Press ⌘Z to go back step by step, or Compare (Y) to see before and after.</translation>
    </message>
    <message>
      <source>Bầu trời</source>
      <translation>Sky</translation>
    </message>
    <message>
      <source>Bật</source>
      <translation>On</translation>
    </message>
    <message>
      <source>Bật cọ xóa</source>
      <translation>Turn on remove brush</translation>
    </message>
    <message>
      <source>Bật cọ xóa rồi tô kín vật cần xóa (bụi, dây điện, chân micro…); nhả chuột là máy lấp bằng vùng xung quanh. ⌘Z để hoàn tác.</source>
      <translation>Turn on the removal brush and paint over what to remove (dust, wires, microphone stands…); on release it is filled from the surroundings. ⌘Z to undo.</translation>
    </message>
    <message>
      <source>Bật cọ xóa vết  (Q)</source>
      <translation>Turn On Healing Brush  (Q)</translation>
    </message>
    <message>
      <source>Bật lại preset</source>
      <translation>Turn the preset back on</translation>
    </message>
    <message>
      <source>Bật lại để quay về bản có preset.</source>
      <translation>Turn it back on to return to the version with the preset.</translation>
    </message>
    <message>
      <source>Bật để AI đang chọn xem lại và chỉnh thêm từng ảnh. Chậm hơn nhiều; với Claude sẽ tốn phí.</source>
      <translation>Turn on to let the chosen AI review and refine each photo. Much slower; with Claude it costs money.</translation>
    </message>
    <message>
      <source>Bật để bỏ qua các ảnh đã tự chỉnh bằng tay, không ghi đè lên.</source>
      <translation>Turn on to skip photos you edited by hand, without overwriting them.</translation>
    </message>
    <message>
      <source>Bật để chia ảnh theo ngày chụp; tắt để mọi ảnh vào một thư mục mang tên sự kiện.</source>
      <translation>On: split photos by capture day; off: all photos go into one folder named after the event.</translation>
    </message>
    <message>
      <source>Bật để các ảnh chụp cùng một lúc có màu và độ sáng giống nhau, nhìn liền mạch khi xem cả loạt.</source>
      <translation>Turn on so photos shot together get matching colour and brightness and look seamless as a series.</translation>
    </message>
    <message>
      <source>Bật để in logo hoặc dòng chữ lên mỗi ảnh xuất ra. Ảnh gốc không bị đổi.</source>
      <translation>Turn on to stamp a logo or a line of text on every exported photo. The originals are not changed.</translation>
    </message>
    <message>
      <source>Bật để lấy ảnh ở mọi thư mục con của thẻ nhớ.</source>
      <translation>Turn on to take photos from every subfolder of the card.</translation>
    </message>
    <message>
      <source>Bật để máy tự kiểm từng ảnh mới về và báo tiếng khi ảnh có người nhắm mắt, mờ nét hoặc sai sáng.</source>
      <translation>Check each new photo and play a sound when someone blinks, it is blurred or badly exposed.</translation>
    </message>
    <message>
      <source>Bật để máy xoay thẳng ảnh bị nghiêng, chỉ khi nhận ra rõ đường ngang hoặc dọc.</source>
      <translation>Turn on to level tilted photos, only when a horizontal or vertical line is clearly recognised.</translation>
    </message>
    <message>
      <source>Bật để thu nhỏ ảnh theo cạnh dài, hợp gửi mạng xã hội. Tắt để giữ cỡ gốc.</source>
      <translation>Turn on to shrink photos by their long edge, good for social networks. Turn off to keep the original size.</translation>
    </message>
    <message>
      <source>Bật để thu nhỏ ảnh xuất theo cạnh dài; tắt để giữ nguyên kích thước</source>
      <translation>Turn on to shrink the exported photo by its long edge; off keeps the full size</translation>
    </message>
    <message>
      <source>Bật để đặt tên mới cho ảnh theo mẫu bên dưới; tắt để giữ tên như trên thẻ.</source>
      <translation>On: rename photos by the template below; off: keep the names from the card.</translation>
    </message>
    <message>
      <source>Bật để ảnh đã nhập lần trước không được đánh dấu sẵn.</source>
      <translation>Turn on so photos imported before are not marked in advance.</translation>
    </message>
    <message>
      <source>Bật/tắt cọ xóa vết</source>
      <translation>Healing brush on/off</translation>
    </message>
    <message>
      <source>Bật/tắt tách nền để so với ảnh gốc; các thiết lập vẫn được giữ.</source>
      <translation>Switch the cut-out off and on to compare with the original; the settings are kept.</translation>
    </message>
    <message>
      <source>Bật: cọ xóa dùng AI LaMa lấp liền mạch vật lớn. Tắt: lấp bằng vùng xung quanh như thường.</source>
      <translation>On: the remove brush uses the LaMa AI to fill large objects seamlessly. Off: fills from the surrounding area as usual.</translation>
    </message>
    <message>
      <source>Bật: dùng preset chỉnh lại của nhóm. Tắt: áp preset y nguyên.</source>
      <translation>On: use the group's refitted preset. Off: apply the preset unchanged.</translation>
    </message>
    <message>
      <source>Bật: lưu kèm yêu cầu AI, để ảnh khác thông số được AI chỉnh lại theo yêu cầu đó.</source>
      <translation>On: save the AI request too, so photos shot differently are re-edited by the AI following that request.</translation>
    </message>
    <message>
      <source>Bắt đầu</source>
      <translation>Start</translation>
    </message>
    <message>
      <source>Bắt đầu chỉnh %lld ảnh</source>
      <translation type="vanished">Start editing %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Bắt đầu chỉnh %n ảnh</source>
      <translation>
        <numerusform>Start editing %n photo</numerusform>
        <numerusform>Start editing %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Bắt đầu duyệt từ thư mục nhà, Tài liệu, Ảnh… hoặc thẻ nhớ, ổ cứng ngoài đang cắm.</source>
      <translation>Start browsing from the home folder, Documents, Pictures… or a memory card or external drive that is plugged in.</translation>
    </message>
    <message>
      <source>Bị loại</source>
      <translation>Rejected</translation>
    </message>
    <message>
      <source>Bị loại (X). Bấm U để bỏ cờ.</source>
      <translation>Rejected (X). Press U to unflag.</translation>
    </message>
    <message>
      <source>Bỏ</source>
      <translation>Remove</translation>
    </message>
    <message>
      <source>Bỏ chọn</source>
      <translation>Deselect</translation>
    </message>
    <message>
      <source>Bỏ chỗ xóa vừa tô gần nhất, trả lại vùng đó như cũ.</source>
      <translation>Undo the most recent removal, restoring that area as it was.</translation>
    </message>
    <message>
      <source>Bỏ cờ  (U)</source>
      <translation>Unflag  (U)</translation>
    </message>
    <message>
      <source>Bỏ dấu để thay hẳn từ khóa của mọi ảnh bằng các từ khóa ở trên.</source>
      <translation>Untick to replace the keywords of every photo with the keywords above.</translation>
    </message>
    <message>
      <source>Bỏ hẳn tách nền, trả ảnh về nền gốc.</source>
      <translation>Drop the cut-out entirely and give the photo back its own background.</translation>
    </message>
    <message>
      <source>Bỏ lọc</source>
      <translation>Clear filter</translation>
    </message>
    <message>
      <source>Bỏ lọc (%lld)</source>
      <translation>Clear filters (%lld)</translation>
    </message>
    <message>
      <source>Bỏ lọc theo người</source>
      <translation>Stop filtering by person</translation>
    </message>
    <message>
      <source>Bỏ lớp</source>
      <translation>Remove layer</translation>
    </message>
    <message>
      <source>Bỏ mọi bộ lọc</source>
      <translation>Clear All Filters</translation>
    </message>
    <message>
      <source>Bỏ mọi chỗ đã xóa bằng cọ trên ảnh này.</source>
      <translation>Remove every brush removal on this photo.</translation>
    </message>
    <message>
      <source>Bỏ mọi lần bấm thêm/bớt, trở về các vật AI chọn giữ lúc đầu.</source>
      <translation>Drop all add/remove clicks and return to the things the AI chose to keep at first.</translation>
    </message>
    <message>
      <source>Bỏ mọi nét tô sửa vùng này (%lld nét).</source>
      <translation>Remove every correction stroke of this area (%lld strokes).</translation>
    </message>
    <message>
      <source>Bỏ mọi thiết lập mở mắt riêng của mặt này.</source>
      <translation>Remove every open-eyes setting of this face.</translation>
    </message>
    <message>
      <source>Bỏ nhãn</source>
      <translation>Remove label</translation>
    </message>
    <message>
      <source>Bỏ nét</source>
      <translation>Undo stroke</translation>
    </message>
    <message>
      <source>Bỏ nét cuối</source>
      <translation>Undo last stroke</translation>
    </message>
    <message>
      <source>Bỏ nét cọ vừa tô, từng nét một (⌘Z cũng bỏ từng nét).</source>
      <translation>Remove the stroke just painted, one at a time (⌘Z also removes one stroke at a time).</translation>
    </message>
    <message>
      <source>Bỏ nét tô vừa rồi.</source>
      <translation>Remove the last stroke.</translation>
    </message>
    <message>
      <source>Bỏ preset khỏi ảnh này, trở về chỉnh sửa trước khi áp (Ctrl+Z để hoàn tác)</source>
      <translation>Remove the preset from this photo and return to the edit from before it was applied (Ctrl+Z to undo)</translation>
    </message>
    <message>
      <source>Bỏ qua</source>
      <translation>Skip</translation>
    </message>
    <message>
      <source>Bỏ viền tím/hồng dọc mép tương phản mạnh.</source>
      <translation>Remove purple/pink fringes along high-contrast edges.</translation>
    </message>
    <message>
      <source>Bỏ viền xanh lá dọc mép tương phản mạnh.</source>
      <translation>Remove green fringes along high-contrast edges.</translation>
    </message>
    <message>
      <source>Bỏ vùng này cùng mọi chỉnh sửa AI đã làm trong vùng.</source>
      <translation>Discard this region with every edit the AI made in it.</translation>
    </message>
    <message>
      <source>Bỏ ám vàng còn lại ở vùng trung tính.</source>
      <translation>Remove the yellow cast left in neutral areas.</translation>
    </message>
    <message>
      <source>Bỏ đánh dấu mọi ảnh.</source>
      <translation>Unmark every photo.</translation>
    </message>
    <message>
      <source>Bỏ đổi màu mảnh này</source>
      <translation>Stop recolouring this garment</translation>
    </message>
    <message>
      <source>Bỏ ố vàng</source>
      <translation>Yellow stains</translation>
    </message>
    <message>
      <source>Bỏ, giữ mắt như ảnh gốc</source>
      <translation>Remove, keep the eyes as in the original</translation>
    </message>
    <message>
      <source>Bộ máy AI dừng đột ngột. </source>
      <translation>The AI engine stopped unexpectedly. </translation>
    </message>
    <message>
      <source>Bộ máy AI dừng đột ngột. Chi tiết: %@</source>
      <translation>The AI engine stopped unexpectedly. Details: %@</translation>
    </message>
    <message>
      <source>Bộ máy AI khởi động quá lâu.</source>
      <translation>The AI engine is taking too long to start.</translation>
    </message>
    <message>
      <source>Bớt</source>
      <translation>Remove</translation>
    </message>
    <message>
      <source>Bớt bóng dầu</source>
      <translation>Less shine</translation>
    </message>
    <message>
      <source>Bớt các đốm nâu nhỏ trên da mặt và da tay.</source>
      <translation>Reduces small brown spots on the face and hands.</translation>
    </message>
    <message>
      <source>Bớt hạt nhiễu của ảnh chụp ISO cao; để quá cao ảnh sẽ mất chi tiết.</source>
      <translation>Reduces the grain of high-ISO photos; too much loses detail.</translation>
    </message>
    <message>
      <source>Bớt màu, tự nhiên hơn</source>
      <translation>Less colour, more natural</translation>
    </message>
    <message>
      <source>Bớt mảng sáng loá phản chiếu trên mắt kính.</source>
      <translation>Reduces bright reflections on glasses.</translation>
    </message>
    <message>
      <source>Bớt vệt lóa sáng trên tròng kính.</source>
      <translation type="vanished">Reduces bright glare on glasses.</translation>
    </message>
    <message>
      <source>Bớt vệt xanh lá, xanh tím do lớp phủ chống lóa phản chiếu trên mắt kính.</source>
      <translation>Reduces the green and purple cast that anti-reflection coatings leave on glasses.</translation>
    </message>
    <message>
      <source>Bớt ám màu do lớp phủ của tròng kính.</source>
      <translation type="vanished">Reduces the colour cast of lens coatings on glasses.</translation>
    </message>
    <message>
      <source>Bớt ám vàng của răng khi cười. Nên dùng nhẹ tay cho tự nhiên.</source>
      <translation>Reduces the yellow of teeth in a smile. Use lightly for a natural look.</translation>
    </message>
    <message>
      <source>Cam</source>
      <translation>Orange</translation>
    </message>
    <message>
      <source>Chi tiết</source>
      <translation>Detail</translation>
    </message>
    <message>
      <source>Chi tiết (làm nét, giảm nhiễu, ống kính)</source>
      <translation>Detail (sharpening, noise reduction, lens)</translation>
    </message>
    <message>
      <source>Chia ba</source>
      <translation>Thirds</translation>
    </message>
    <message>
      <source>Chia sẻ qua Wi-Fi bằng mã QR…</source>
      <translation>Share over Wi-Fi with a QR Code…</translation>
    </message>
    <message>
      <source>Chia sẻ ảnh qua Wi-Fi</source>
      <translation>Share Photos over Wi-Fi</translation>
    </message>
    <message>
      <source>Chia sẻ ảnh qua Wi-Fi thành một trang xem ảnh, đến khi tiến trình bị dừng.</source>
      <translation>Shares photos over Wi-Fi as a viewing page, until the process is stopped.</translation>
    </message>
    <message>
      <source>Chia đôi</source>
      <translation>Split</translation>
    </message>
    <message>
      <source>Cho ảnh in cũ được scan: lấy lại màu phai, bỏ ố vàng, xóa vết xước và bụi.</source>
      <translation>For scanned old prints: bring back faded colour, remove yellowing, scratches and dust.</translation>
    </message>
    <message>
      <source>Chuyên gia chọn cho từng ảnh</source>
      <translation>Expert picks per photo</translation>
    </message>
    <message>
      <source>Chuyên gia đã chỉnh</source>
      <translation>Adjusted by the expert</translation>
    </message>
    <message>
      <source>Chuyển sang nhóm</source>
      <translation>Move to group</translation>
    </message>
    <message>
      <source>Chuẩn bị %lld ảnh để chia sẻ qua Wi-Fi</source>
      <translation type="vanished">Preparing %lld photos for sharing over Wi-Fi</translation>
    </message>
    <message numerus="yes">
      <source>Chuẩn bị %n ảnh để chia sẻ qua Wi-Fi</source>
      <translation>
        <numerusform>Preparing %n photo for sharing over Wi-Fi</numerusform>
        <numerusform>Preparing %n photos for sharing over Wi-Fi</numerusform>
      </translation>
    </message>
    <message>
      <source>Chân dung</source>
      <translation>Portrait</translation>
    </message>
    <message>
      <source>Chân dung tự động</source>
      <translation>Auto Portrait</translation>
    </message>
    <message>
      <source>Chèn</source>
      <translation>Insert</translation>
    </message>
    <message>
      <source>Chèn một thông tin vào mẫu tên: sự kiện, số thứ tự, ngày, giờ, tên gốc, đời máy.</source>
      <translation>Insert a field into the name template: event, number, date, time, original name, camera model.</translation>
    </message>
    <message>
      <source>Chép</source>
      <translation>Copy</translation>
    </message>
    <message>
      <source>Chép / dán chỉnh sửa</source>
      <translation>Copy / paste edits</translation>
    </message>
    <message>
      <source>Chép chỉnh sửa</source>
      <translation>Copy Edits</translation>
    </message>
    <message>
      <source>Chép chỉnh sửa của ảnh đang mở (⇧⌘C)</source>
      <translation>Copy the edits of the open photo (⇧⌘C)</translation>
    </message>
    <message>
      <source>Chép các ảnh đã đánh dấu vào kho ảnh và kiểm tra từng bản chép.</source>
      <translation>Copy the marked photos into the photo store and check every copy.</translation>
    </message>
    <message>
      <source>Chép mỗi ảnh hai nơi (ví dụ thêm một ổ cứng ngoài), để lỡ hỏng một ổ vẫn còn ảnh.</source>
      <translation>Copy each photo to two places (an external drive, say), so a failed disk loses nothing.</translation>
    </message>
    <message>
      <source>Chép thêm một bản dự phòng vào</source>
      <translation>Also copy a backup to</translation>
    </message>
    <message>
      <source>Chép ảnh từ thẻ nhớ vào kho ảnh: mỗi ngày một thư mục theo tên sự kiện, bỏ qua ảnh đã chép, có thể chép thêm bản dự phòng (⌃⌘I).</source>
      <translation>Copy photos from a memory card into the library: one folder per day named after the event, photos already copied are skipped, and a backup copy can be made too (⌃⌘I).</translation>
    </message>
    <message>
      <source>Chú thích</source>
      <translation>Caption</translation>
    </message>
    <message>
      <source>Chưa bật</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>Chưa bật xóa xước, bụi: với ảnh lớn thế này bản chỉnh sửa sẽ quá nặng.</source>
      <translation type="vanished">Scratch and dust removal left off: on a photo this large the edit would be too heavy.</translation>
    </message>
    <message>
      <source>Chưa chia sẻ được.</source>
      <translation>Nothing could be shared.</translation>
    </message>
    <message>
      <source>Chưa chỉnh</source>
      <translation>Unedited</translation>
    </message>
    <message>
      <source>Chưa chọn — cắm thẻ nhớ hoặc chọn thư mục</source>
      <translation>Nothing chosen — insert a card or choose a folder</translation>
    </message>
    <message>
      <source>Chưa có bước nào từ lúc mở ảnh.</source>
      <translation>No steps yet since the photo was opened.</translation>
    </message>
    <message>
      <source>Chưa có bản nào. Lưu vài bản (ấm, lạnh, đen trắng…) rồi bấm từng bản để so.</source>
      <translation>No snapshots yet. Save a few (warm, cool, black and white…), then click each one to compare.</translation>
    </message>
    <message>
      <source>Chưa có bộ máy AI (llama-server) nên mô hình tải về chưa chạy được.</source>
      <translation>No AI engine (llama-server) was found, so a downloaded model could not run yet.</translation>
    </message>
    <message>
      <source>Chưa có khóa API của Anthropic. Bấm nút bánh răng trong Trợ lý AI để dán khóa.</source>
      <translation>No Anthropic API key yet. Click the gear button in the AI Assistant to paste a key.</translation>
    </message>
    <message>
      <source>Chưa có mẫu nào</source>
      <translation>No templates yet</translation>
    </message>
    <message>
      <source>Chưa có nhãn</source>
      <translation>No label</translation>
    </message>
    <message>
      <source>Chưa có preset. Bấm Thêm (hoặc kéo thả tệp, thư mục .xmp / .lrtemplate vào đây) để nhập preset Lightroom; hoặc chỉnh một ảnh ưng ý rồi bấm Lưu preset.</source>
      <translation>No presets yet. Click Add (or drop .xmp / .lrtemplate files and folders here) to import Lightroom presets, or edit a photo you like and click Save preset.</translation>
    </message>
    <message>
      <source>Chưa lưu</source>
      <translation>Not saved</translation>
    </message>
    <message>
      <source>Chưa thấy khuôn mặt nào trong ảnh.</source>
      <translation>No face found in the photo yet.</translation>
    </message>
    <message>
      <source>Chưa tô vùng nào</source>
      <translation>No region painted yet</translation>
    </message>
    <message>
      <source>Chưa tải mô hình AI về máy. Mở cài đặt Trợ lý AI để tải.</source>
      <translation>No AI model has been downloaded yet. Open the AI Assistant settings to download one.</translation>
    </message>
    <message>
      <source>Chưa tải được: bản Quillframe này chưa thể xác nhận tệp của mô hình này là đúng và nguyên vẹn. Hãy chờ bản cập nhật sau.</source>
      <translation>Can’t be downloaded yet: this version of Quillframe cannot yet confirm that this model’s files are genuine and complete. Please wait for a later update.</translation>
    </message>
    <message>
      <source>Chưa đánh cờ</source>
      <translation>Unflagged</translation>
    </message>
    <message>
      <source>Chưa đúng dạng ngày: gõ năm-tháng-ngày (2026-10-29), năm-tháng hoặc chỉ năm.</source>
      <translation>Not a date: type year-month-day (2026-10-29), year-month or just the year.</translation>
    </message>
    <message>
      <source>Chưa đẩy thẻ ra được (có chương trình khác đang mở thẻ). Hãy đẩy thẻ trong trình quản lý tệp.</source>
      <translation>The card could not be ejected (another program is using it). Eject it in the file manager.</translation>
    </message>
    <message>
      <source>Chạy lọc tự động</source>
      <translation>Run automatic culling</translation>
    </message>
    <message>
      <source>Chấm 3 sao cho ảnh tốt nhất mỗi loạt</source>
      <translation>Give the best photo of each burst 3 stars</translation>
    </message>
    <message>
      <source>Chấm sao / bỏ sao</source>
      <translation>Rate / remove rating</translation>
    </message>
    <message>
      <source>Chất lượng</source>
      <translation>Quality</translation>
    </message>
    <message>
      <source>Chế độ %@ chưa có trong bản Quillframe này.</source>
      <translation>This Quillframe build has no %@ mode.</translation>
    </message>
    <message>
      <source>Chỉ chọn những chỗ sáng hơn mức này (ví dụ cửa sổ, nến, áo trắng).</source>
      <translation>Selects only the parts brighter than this level (for example windows, candles, white clothes).</translation>
    </message>
    <message>
      <source>Chỉ hiện các ảnh này</source>
      <translation>Show only these photos</translation>
    </message>
    <message>
      <source>Chỉ hiện điểm cần sửa</source>
      <translation>Show only the points to fix</translation>
    </message>
    <message>
      <source>Chỉ hiện ảnh đã chỉnh, hoặc chỉ ảnh chưa chỉnh.</source>
      <translation>Show only edited photos, or only unedited ones.</translation>
    </message>
    <message>
      <source>Chỉ người</source>
      <translation>People only</translation>
    </message>
    <message>
      <source>Chỉ nắn trong vùng người; tường, cột, khung cửa sát bên giữ thẳng. Tắt nếu viền người bị lộ vệt.</source>
      <translation>Reshapes only inside the people; walls, columns and door frames next to them stay straight. Turn off if streaks show along the outline.</translation>
    </message>
    <message>
      <source>Chỉ tác động lên vùng sáng hơn mức này (áo lễ, tường, khăn bàn thờ trắng)</source>
      <translation>Acts only on areas brighter than this level (vestments, walls, white altar cloths)</translation>
    </message>
    <message>
      <source>Chỉ xóa vết dài mảnh (xước, sợi tóc) và đốm bụi đứng riêng, để yên chữ viết, chữ in và nét nhỏ nằm sát nhau. Bỏ chọn để xóa mạnh hơn.</source>
      <translation>Only remove long thin marks (scratches, hairs) and isolated dust spots, leaving handwriting, print and small close-set strokes alone. Untick to remove more.</translation>
    </message>
    <message>
      <source>Chỉ đánh dấu các ảnh chưa từng nhập (chưa có trong kho và chưa nhập lần nào trên máy này).</source>
      <translation>Mark only photos never imported (not in the store and never imported on this computer).</translation>
    </message>
    <message>
      <source>Chỉ ảnh mới (%lld)</source>
      <translation>Only new (%lld)</translation>
    </message>
    <message>
      <source>Chỉnh chuyên gia %lld ảnh</source>
      <translation type="vanished">Expert edit of %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Chỉnh chuyên gia %n ảnh</source>
      <translation>
        <numerusform>Expert edit of %n photo</numerusform>
        <numerusform>Expert edit of %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Chỉnh dải màu Cam trong Trộn màu</source>
      <translation>Adjust the Orange band in the Colour Mixer</translation>
    </message>
    <message>
      <source>Chỉnh gì trong vùng đã khoanh? Ví dụ: sáng mặt hơn, bớt vàng tường, trời xanh hơn…</source>
      <translation>What to change in the marked region? For example: brighter faces, less yellow walls, bluer sky…</translation>
    </message>
    <message>
      <source>Chỉnh hàng loạt</source>
      <translation>Batch edit</translation>
    </message>
    <message>
      <source>Chỉnh hàng loạt kiểu chuyên gia</source>
      <translation>Expert batch edit</translation>
    </message>
    <message>
      <source>Chỉnh khác</source>
      <translation>Other adjustments</translation>
    </message>
    <message>
      <source>Chỉnh kiểu chuyên gia cả loạt ảnh và ghi JPEG nhỏ vào một thư mục có sẵn.</source>
      <translation>Edits a set of photos the expert way and writes small JPEGs into an existing folder.</translation>
    </message>
    <message>
      <source>Chỉnh lại cho mọi người trong ảnh.</source>
      <translation>Edit everyone in the photo again.</translation>
    </message>
    <message>
      <source>Chỉnh màu trắng cho đúng: bấm ống hút (W) rồi bấm vào chỗ xám/trắng trên ảnh, chọn kiểu ánh sáng, hoặc kéo Nhiệt độ màu và Sắc thái.</source>
      <translation>Correct the whites: click the eyedropper (W), then a grey or white spot on the photo, choose the light, or drag Temperature and Tint.</translation>
    </message>
    <message>
      <source>Chỉnh nhiều ảnh, mỗi ảnh được phân tích và chỉnh riêng như một chuyên viên hậu kỳ</source>
      <translation>Edit many photos, each analysed and edited on its own like a retouching professional would</translation>
    </message>
    <message>
      <source>Chỉnh như chuyên gia</source>
      <translation>Edit like an expert</translation>
    </message>
    <message>
      <source>Chỉnh riêng một vùng: làm tối trời bằng dải chuyển, sáng bàn thờ bằng vùng tròn, tô bằng cọ, hay cứu chi tiết áo lễ trắng bằng "Vùng sáng".</source>
      <translation>Adjust one area only: darken the sky with a graduated filter, brighten the altar with a radial area, paint with the brush, or rescue the detail of white vestments with "Bright areas".</translation>
    </message>
    <message>
      <source>Chỉnh riêng từng màu (đỏ, cam, vàng, lục…): chọn Sắc độ, Bão hòa hoặc Độ sáng rồi kéo thanh của màu cần chỉnh.</source>
      <translation>Adjust each colour on its own (red, orange, yellow, green…): choose Hue, Saturation or Luminance, then drag that colour's slider.</translation>
    </message>
    <message>
      <source>Chỉnh sáng theo khuôn mặt: phơi sáng %@</source>
      <translation>Expose for the faces: exposure %@</translation>
    </message>
    <message>
      <source>Chỉnh sáng tối và màu bằng đường cong: chọn kênh RGB/Đỏ/Lục/Lam, bấm để thêm điểm, kéo để uốn, bấm đúp vào điểm để xóa.</source>
      <translation>Adjust tone and colour with a curve: choose the RGB/Red/Green/Blue channel, click to add a point, drag to bend, double-click a point to delete it.</translation>
    </message>
    <message>
      <source>Chỉnh sửa</source>
      <translation>Edit</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (AI)</source>
      <translation>Adjust by area (AI)</translation>
    </message>
    <message>
      <source>Chỉnh theo vùng (người / nền)</source>
      <translation>Adjust by area (people / background)</translation>
    </message>
    <message>
      <source>Chỉnh tự động</source>
      <translation>Auto Adjust</translation>
    </message>
    <message>
      <source>Chỉnh tự động một ảnh (có thể theo một phong cách) và ghi ra JPEG nhỏ.</source>
      <translation>Auto-fixes a photo (optionally in a style) and writes a small JPEG.</translation>
    </message>
    <message>
      <source>Chỉnh độ sáng tổng thể: phơi sáng, tương phản, vùng sáng, vùng tối, điểm trắng, điểm đen. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại.</source>
      <translation>Adjust overall light: exposure, contrast, highlights, shadows, whites, blacks. Drag a slider to adjust, double-click it to reset.</translation>
    </message>
    <message>
      <source>Chỉnh ảnh</source>
      <translation>Editing</translation>
    </message>
    <message>
      <source>Chỉnh: </source>
      <translation>Adjust: </translation>
    </message>
    <message>
      <source>Chọn</source>
      <translation>Select</translation>
    </message>
    <message>
      <source>Chọn %lld ảnh khác thông số</source>
      <translation type="vanished">Select %lld differently shot photos</translation>
    </message>
    <message numerus="yes">
      <source>Chọn %n ảnh khác thông số</source>
      <translation>
        <numerusform>Select %n differently shot photo</numerusform>
        <numerusform>Select %n differently shot photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Chọn AI làm việc: AI trên máy (không cần mạng), máy AI nội bộ trong mạng, hoặc Claude qua Internet (tốn phí).</source>
      <translation>Choose the AI that works: on this computer (no network needed), the AI machine on the local network, or Claude over the Internet (paid).</translation>
    </message>
    <message>
      <source>Chọn AI và khóa API</source>
      <translation>Choose the AI and the API key</translation>
    </message>
    <message>
      <source>Chọn Người hoặc Nền; các thanh bên dưới chỉ chỉnh phần đang chọn</source>
      <translation>Choose People or Background; the sliders below adjust only the chosen part</translation>
    </message>
    <message>
      <source>Chọn Như lúc chụp để bỏ chỉnh cân bằng trắng, hoặc Tự động để máy tự cân</source>
      <translation>Choose As shot to remove the white-balance edit, or Auto to balance automatically</translation>
    </message>
    <message>
      <source>Chọn bản “%@”.</source>
      <translation>Chose “%@”.</translation>
    </message>
    <message>
      <source>Chọn bằng tay tấm chụp cùng loạt có mắt mở, dùng cho mọi người nhắm mắt.</source>
      <translation>Choose by hand a shot of the same burst with open eyes, used for everyone whose eyes are closed.</translation>
    </message>
    <message>
      <source>Chọn chỉnh các ảnh đang chọn, hoặc tất cả ảnh đang hiện trong thư viện.</source>
      <translation>Choose to edit the selected photos, or every photo shown in the library.</translation>
    </message>
    <message>
      <source>Chọn chỗ đặt dấu: một trong bốn góc hoặc giữa ảnh.</source>
      <translation>Choose where the mark goes: one of the four corners or the middle of the photo.</translation>
    </message>
    <message>
      <source>Chọn các ảnh cần khớp (trong lưới ảnh), rồi chạy lại.</source>
      <translation>Select the photos to match (in the grid), then run it again.</translation>
    </message>
    <message>
      <source>Chọn các ảnh tốt nhất</source>
      <translation>Select the best photos</translation>
    </message>
    <message>
      <source>Chọn cách chỉnh mỗi ảnh vừa về: để nguyên, dán chỉnh sửa đã chép, hoặc sửa tự động kèm một phong cách.</source>
      <translation>Choose how each arriving photo is edited: leave it, paste the copied edit, or auto-fix with a style.</translation>
    </message>
    <message>
      <source>Chọn cách nhận ảnh: cắm máy ảnh qua USB, hoặc theo dõi thư mục mà phần mềm khác (EOS Utility, Wi-Fi/FTP) lưu ảnh vào.</source>
      <translation>Choose how photos arrive: a camera on USB, or a folder that other software (EOS Utility, Wi-Fi/FTP) saves into.</translation>
    </message>
    <message>
      <source>Chọn dự án Quillframe (.qfproj)</source>
      <translation>Choose a Quillframe project (.qfproj)</translation>
    </message>
    <message>
      <source>Chọn hết</source>
      <translation>Select all</translation>
    </message>
    <message>
      <source>Chọn kiểu ánh sáng lúc chụp (nắng, mây, bóng râm, đèn…) để đặt nhanh cân bằng trắng</source>
      <translation>Choose the light at capture (sun, cloud, shade, lamps…) to set the white balance quickly</translation>
    </message>
    <message>
      <source>Chọn kênh để chỉnh: RGB chỉnh sáng tối chung, Đỏ/Lục/Lam chỉnh riêng từng màu</source>
      <translation>Choose the channel: RGB adjusts overall brightness, Red/Green/Blue adjust each colour</translation>
    </message>
    <message>
      <source>Chọn logo (PNG nền trong suốt đẹp nhất)</source>
      <translation>Choose a logo (a PNG with a transparent background works best)</translation>
    </message>
    <message>
      <source>Chọn loại tệp xuất ra cho công thức này.</source>
      <translation>Choose the file type this recipe exports.</translation>
    </message>
    <message>
      <source>Chọn lưới phủ lên ảnh đang xem để canh bố cục. Lưới chỉ để nhìn, không in vào ảnh.</source>
      <translation>Choose a grid over the photo to frame it. It is only shown, never written into the photo.</translation>
    </message>
    <message>
      <source>Chọn màu mới trên dải cầu vồng.</source>
      <translation>Choose the new colour on the rainbow.</translation>
    </message>
    <message>
      <source>Chọn màu mới: kéo để đổi sắc màu.</source>
      <translation type="vanished">Chooses the new colour: drag to change the hue.</translation>
    </message>
    <message>
      <source>Chọn mô hình Claude: Opus giỏi nhất nhưng đắt nhất, Sonnet rẻ hơn nhiều, Haiku rẻ nhất.</source>
      <translation>Choose the Claude model: Opus is best but most expensive, Sonnet much cheaper, Haiku cheapest.</translation>
    </message>
    <message>
      <source>Chọn một công thức để sửa</source>
      <translation>Choose a recipe to edit</translation>
    </message>
    <message>
      <source>Chọn một hoặc nhiều nhãn màu để chỉ hiện các ảnh mang nhãn đó. Phím 6 đỏ, 7 vàng, 8 xanh lá, 9 xanh dương.</source>
      <translation>Choose one or more colour labels to show only the photos carrying them. Keys 6 red, 7 yellow, 8 green, 9 blue.</translation>
    </message>
    <message>
      <source>Chọn một khuôn mặt trong %@. Máy so khuôn mặt với mọi ảnh trong thư mục (lần đầu đọc cả thư mục, lần sau rất nhanh).</source>
      <translation>Choose a face in %@. The face is compared with every photo of the folder (the first time reads the whole folder, later searches are very fast).</translation>
    </message>
    <message>
      <source>Chọn một ảnh hoặc cả thư mục ảnh</source>
      <translation>Choose a photo or a whole folder of photos</translation>
    </message>
    <message>
      <source>Chọn nơi chép bản dự phòng (nên là ổ khác)</source>
      <translation>Choose where the backup goes (preferably another disk)</translation>
    </message>
    <message>
      <source>Chọn nơi lưu…</source>
      <translation>Choose Where to Save…</translation>
    </message>
    <message>
      <source>Chọn nền mới: trong suốt, một màu, nền cũ làm mờ hoặc một ảnh khác.</source>
      <translation>Choose the new background: transparent, one colour, the old background blurred or another picture.</translation>
    </message>
    <message>
      <source>Chọn phong cách thêm vào sau khi máy tự sửa sáng tối, màu cho mỗi ảnh mới về.</source>
      <translation>Choose the style added after the automatic light and colour fix of each new photo.</translation>
    </message>
    <message>
      <source>Chọn phong cách áp chung cho mọi ảnh.</source>
      <translation>Choose the style applied to every photo.</translation>
    </message>
    <message>
      <source>Chọn quần áo để đổi màu</source>
      <translation>Choose clothes to recolour</translation>
    </message>
    <message>
      <source>Chọn riêng cho mặt này tấm ảnh lấy mắt (kể cả khi máy thấy mắt mở, ví dụ mắt lim dim).</source>
      <translation>Choose a photo to take this face’s eyes from (also when the eyes look open, for example half-closed eyes).</translation>
    </message>
    <message>
      <source>Chọn số điểm ảnh của cạnh dài nhất sau khi thu nhỏ.</source>
      <translation>Choose the number of pixels of the long edge after shrinking.</translation>
    </message>
    <message>
      <source>Chọn thư mục chứa các tệp .gguf của mô hình</source>
      <translation>Choose the folder holding the model's .gguf files</translation>
    </message>
    <message>
      <source>Chọn thư mục kho ảnh</source>
      <translation>Choose the photo store folder</translation>
    </message>
    <message>
      <source>Chọn thư mục kho ảnh để chép vào.</source>
      <translation>Choose the photo store folder to copy into.</translation>
    </message>
    <message>
      <source>Chọn thư mục khác…</source>
      <translation>Choose another folder…</translation>
    </message>
    <message>
      <source>Chọn thư mục để duyệt</source>
      <translation>Choose a folder to browse</translation>
    </message>
    <message>
      <source>Chọn thư mục để lưu %lld ảnh đã chỉnh</source>
      <translation type="vanished">Choose a folder for the %lld edited photos</translation>
    </message>
    <message numerus="yes">
      <source>Chọn thư mục để lưu %n ảnh đã chỉnh</source>
      <translation>
        <numerusform>Choose a folder for the edited photo</numerusform>
        <numerusform>Choose a folder for the %n edited photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Chọn thư mục; mỗi công thức có thư mục con riêng</source>
      <translation>Choose a folder; each recipe gets its own subfolder</translation>
    </message>
    <message>
      <source>Chọn thẻ nhớ hoặc thư mục có ảnh</source>
      <translation>Choose a memory card or a folder with photos</translation>
    </message>
    <message>
      <source>Chọn tách chỉ người, hay mọi vật nổi bật trong ảnh.</source>
      <translation>Choose to cut out only people, or every salient thing in the photo.</translation>
    </message>
    <message>
      <source>Chọn tấm chụp cùng loạt có mắt mở</source>
      <translation>Choose a shot of the same burst with open eyes</translation>
    </message>
    <message>
      <source>Chọn tất cả</source>
      <translation>Select All</translation>
    </message>
    <message>
      <source>Chọn tất cả / bỏ chọn</source>
      <translation>Select all / deselect</translation>
    </message>
    <message>
      <source>Chọn tỉ lệ khung cắt (1:1, 4:5…); chọn xong là bật chế độ cắt khung</source>
      <translation>Choose the crop ratio (1:1, 4:5…); choosing it turns crop mode on</translation>
    </message>
    <message>
      <source>Chọn điều cần chỉnh cho từng màu: Sắc độ (đổi màu), Bão hòa (đậm/nhạt), Độ sáng (sáng/tối)</source>
      <translation>Choose what to adjust for each colour: Hue (change the colour), Saturation (stronger/paler), Luminance (lighter/darker)</translation>
    </message>
    <message>
      <source>Chọn điểm trắng</source>
      <translation>Pick white point</translation>
    </message>
    <message>
      <source>Chọn điểm trắng  (W)</source>
      <translation>Pick White Point  (W)</translation>
    </message>
    <message>
      <source>Chọn điểm trắng (W): bấm vào một chỗ lẽ ra có màu xám hoặc trắng trên ảnh</source>
      <translation>Pick the white point (W): click a spot that should be grey or white</translation>
    </message>
    <message>
      <source>Chọn để máy tự chọn phong cách hợp với từng ảnh, hoặc dùng một phong cách chung cho mọi ảnh.</source>
      <translation>Choose to let the program pick a style that suits each photo, or use one style for all photos.</translation>
    </message>
    <message>
      <source>Chọn định dạng tệp xuất ra</source>
      <translation>Choose the file format to export</translation>
    </message>
    <message>
      <source>Chọn độ dài cạnh dài của ảnh xuất; 1080 px hợp để đăng mạng xã hội</source>
      <translation>Choose the long edge of the exported photo; 1080 px suits social media</translation>
    </message>
    <message>
      <source>Chọn ảnh làm nền mới</source>
      <translation>Choose a picture as the new background</translation>
    </message>
    <message>
      <source>Chọn ảnh nền…</source>
      <translation>Choose background…</translation>
    </message>
    <message>
      <source>Chọn ảnh…</source>
      <translation>Choose photo…</translation>
    </message>
    <message>
      <source>Chọn…</source>
      <translation>Choose…</translation>
    </message>
    <message>
      <source>Chụp</source>
      <translation>Shoot</translation>
    </message>
    <message>
      <source>Chụp ISO %lld, vùng tối dễ lấm tấm hạt.</source>
      <translation>Shot at ISO %lld; shadows may look grainy.</translation>
    </message>
    <message>
      <source>Chụp lúc</source>
      <translation>Captured</translation>
    </message>
    <message>
      <source>Chụp nối máy</source>
      <translation>Tethered Shooting</translation>
    </message>
    <message>
      <source>Chụp nối máy ảnh: ảnh chụp tự hiện và tự chỉnh</source>
      <translation>Tethered shooting: shots appear and are edited automatically</translation>
    </message>
    <message>
      <source>Chức danh tác giả</source>
      <translation>Creator’s job title</translation>
    </message>
    <message>
      <source>Chữ ký của bản cập nhật không hợp lệ nên bản tải về đã bị bỏ.</source>
      <translation>The update’s signature is not valid, so the download was discarded.</translation>
    </message>
    <message>
      <source>Claude (Anthropic, qua Internet)</source>
      <translation>Claude (Anthropic, over the Internet)</translation>
    </message>
    <message>
      <source>Claude Haiku 5.5 — rẻ nhất</source>
      <translation>Claude Haiku 5.5 — cheapest</translation>
    </message>
    <message>
      <source>Claude Opus 5.5 — giỏi nhất (khuyên dùng)</source>
      <translation>Claude Opus 5.5 — best (recommended)</translation>
    </message>
    <message>
      <source>Claude Sonnet 5.5 — nhanh, rẻ hơn</source>
      <translation>Claude Sonnet 5.5 — faster, cheaper</translation>
    </message>
    <message>
      <source>Claude từ chối xem ảnh này</source>
      <translation>Claude declined to look at this photo</translation>
    </message>
    <message>
      <source>Co / nới viền</source>
      <translation>Shrink / grow</translation>
    </message>
    <message>
      <source>Cài bản mới</source>
      <translation>Install Update</translation>
    </message>
    <message>
      <source>Các chế độ dòng lệnh không mở cửa sổ và không cần màn hình.</source>
      <translation>The command-line modes open no window and need no display.</translation>
    </message>
    <message>
      <source>Các nét cọ của bản chỉnh sửa quá dài hoặc quá lớn: dựng ảnh sẽ tốn quá nhiều thời gian và bộ nhớ.</source>
      <translation>The edit’s brush strokes are too long or too large: rendering it would take too much time and memory.</translation>
    </message>
    <message>
      <source>Các tệp được chuyển vào Thùng rác, vẫn lấy lại được cho tới khi dọn Thùng rác.</source>
      <translation>The files are moved to the Trash and can be recovered until the Trash is emptied.</translation>
    </message>
    <message>
      <source>Các ô đưa vào mẫu:</source>
      <translation>Fields to put in the template:</translation>
    </message>
    <message>
      <source>Các điểm sửa vết của bản chỉnh sửa phủ quá rộng (%1 lần khung ảnh, tối đa %2 lần).</source>
      <translation>The edit’s heal spots cover too much (%1 times the frame, at most %2 times).</translation>
    </message>
    <message>
      <source>Các điểm sửa vết của bản chỉnh sửa đọc quá rộng xung quanh chúng (%1 lần khung ảnh, tối đa %2 lần).</source>
      <translation>The edit’s heal spots read too far around them (%1 times the frame, at most %2 times).</translation>
    </message>
    <message>
      <source>Cách dùng:</source>
      <translation>Usage:</translation>
    </message>
    <message>
      <source>Cách so số sao: ≥ từ đó trở lên, = đúng bằng, ≤ từ đó trở xuống.</source>
      <translation>How stars are compared: ≥ that many or more, = exactly, ≤ that many or fewer.</translation>
    </message>
    <message>
      <source>Cách xem: danh sách (cây thư mục), cột, biểu tượng, thư viện (ảnh lớn)</source>
      <translation>View: list (folder tree), columns, icons, gallery (large photo)</translation>
    </message>
    <message>
      <source>Cân bằng</source>
      <translation>Balance</translation>
    </message>
    <message>
      <source>Cân bằng trắng</source>
      <translation>White balance</translation>
    </message>
    <message>
      <source>Cân bằng trắng RAW</source>
      <translation>RAW white balance</translation>
    </message>
    <message>
      <source>Cân hai mắt</source>
      <translation>Eye balance</translation>
    </message>
    <message>
      <source>Câu trả lời của AI bị cắt ngắn giữa chừng.</source>
      <translation>The AI's reply was cut off midway.</translation>
    </message>
    <message>
      <source>Có %lld ảnh có người này.</source>
      <translation type="vanished">%lld photos show this person.</translation>
    </message>
    <message numerus="yes">
      <source>Có %n ảnh có người này.</source>
      <translation>
        <numerusform>%n photo shows this person.</numerusform>
        <numerusform>%n photos show this person.</numerusform>
      </translation>
    </message>
    <message>
      <source>Có nháy</source>
      <translation>Fired</translation>
    </message>
    <message>
      <source>Có thay đổi chưa lưu (⌘S để lưu)</source>
      <translation>Unsaved changes (⌘S to save)</translation>
    </message>
    <message>
      <source>Công thức mới</source>
      <translation>New recipe</translation>
    </message>
    <message>
      <source>Cùng thông số với nhau: dùng chung một bộ chỉnh của preset.</source>
      <translation>Shot alike: sharing one version of the preset.</translation>
    </message>
    <message>
      <source>Cùng thông số với ảnh mẫu của preset: áp preset y nguyên.</source>
      <translation>Shot like the preset's sample photo: the preset is applied unchanged.</translation>
    </message>
    <message>
      <source>Cơ bản</source>
      <translation>Basic</translation>
    </message>
    <message>
      <source>Cạnh dài</source>
      <translation>Long edge</translation>
    </message>
    <message>
      <source>Cạnh nhau</source>
      <translation>Side by Side</translation>
    </message>
    <message>
      <source>Cả da tay, cổ (không chỉ khuôn mặt)</source>
      <translation>Hands and neck too (not only the face)</translation>
    </message>
    <message>
      <source>Cảnh %@</source>
      <translation>Scene %@</translation>
    </message>
    <message>
      <source>Cảnh nhiều màu trắng nên màu nhạt là tự nhiên; tăng nhẹ cho các mảng màu nổi hơn.</source>
      <translation>A mostly white scene looks naturally pale; a little boost makes the colour patches stand out.</translation>
    </message>
    <message>
      <source>Cần chỉnh nhiều để ảnh đẹp.</source>
      <translation>Needs a lot of work to look good.</translation>
    </message>
    <message>
      <source>Cập nhật theo cách chỉnh hiện tại</source>
      <translation>Update to the current edit</translation>
    </message>
    <message>
      <source>Cắm máy ảnh vào máy tính bằng cáp USB và bật máy. Ảnh chụp sẽ tự chép về thư mục dưới đây và hiện ngay.</source>
      <translation>Connect the camera to the computer with a USB cable and turn it on. Shots are copied to the folder below and show at once.</translation>
    </message>
    <message>
      <source>Cắt &amp; nắn</source>
      <translation>Crop &amp; Straighten</translation>
    </message>
    <message>
      <source>Cắt &amp; nắn thẳng</source>
      <translation>Crop &amp; Straighten</translation>
    </message>
    <message>
      <source>Cắt &amp; nắn thẳng  (R)</source>
      <translation>Crop &amp; Straighten  (R)</translation>
    </message>
    <message>
      <source>Cắt khung</source>
      <translation>Crop</translation>
    </message>
    <message>
      <source>Cắt khung (R). Bấm đúp vào khung hoặc bấm Xong để kết thúc.</source>
      <translation>Crop (R). Double-click the frame or click Done to finish.</translation>
    </message>
    <message>
      <source>Cắt khung theo tỉ lệ, nắn thẳng (tự động hoặc kéo thước), xoay 90°, lật gương, chỉnh phối cảnh cho tường, cột bị chụm. Phím R để bật cắt khung.</source>
      <translation>Crop to a ratio, straighten (automatically or with the rule), rotate 90°, mirror, and correct the perspective of converging walls and columns. Press R for crop mode.</translation>
    </message>
    <message>
      <source>Cắt khung thường khác nhau giữa các ảnh nên mặc định không chép.</source>
      <translation>Crops usually differ between photos, so they are not copied by default.</translation>
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, chỉnh phối cảnh (phím R)</source>
      <translation>Crop, straighten and fix perspective (R key)</translation>
    </message>
    <message>
      <source>Cắt khung, nắn thẳng, phối cảnh</source>
      <translation>Crop, straighten, perspective</translation>
    </message>
    <message>
      <source>Cắt và nắn thẳng (Return / Esc để xong)</source>
      <translation>Crop and straighten (Return / Esc when done)</translation>
    </message>
    <message>
      <source>Cắt và nắn thẳng, xóa vết và vật thừa, lớp chỉnh cục bộ, phục hồi ảnh cũ</source>
      <translation>Crop and straighten, remove spots and objects, local adjustment layers, old-photo restoration</translation>
    </message>
    <message>
      <source>Cằm</source>
      <translation>Chin</translation>
    </message>
    <message>
      <source>Cằm dài hơn (phải) hoặc ngắn hơn (trái).</source>
      <translation>A longer chin (right) or a shorter one (left).</translation>
    </message>
    <message>
      <source>Cọ lớn hơn  (])</source>
      <translation>Larger Brush  (])</translation>
    </message>
    <message>
      <source>Cọ nhỏ hơn  ([)</source>
      <translation>Smaller Brush  ([)</translation>
    </message>
    <message>
      <source>Cọ nhỏ hơn / lớn hơn</source>
      <translation>Smaller / larger brush</translation>
    </message>
    <message>
      <source>Cọ sửa vùng</source>
      <translation>Area brush</translation>
    </message>
    <message>
      <source>Cọ và vùng chỉnh</source>
      <translation>Brushes and Areas</translation>
    </message>
    <message>
      <source>Cọ vẽ</source>
      <translation>Brush</translation>
    </message>
    <message>
      <source>Cột</source>
      <translation>Columns</translation>
    </message>
    <message>
      <source>Cờ (chọn trước, loại sau)</source>
      <translation>Flag (picked first, rejected last)</translation>
    </message>
    <message>
      <source>Cờ chọn / loại / bỏ cờ</source>
      <translation>Pick / reject / clear flag</translation>
    </message>
    <message>
      <source>Cỡ</source>
      <translation>Size</translation>
    </message>
    <message>
      <source>Cỡ cọ</source>
      <translation>Brush size</translation>
    </message>
    <message>
      <source>Cỡ cọ.</source>
      <translation>Brush size.</translation>
    </message>
    <message>
      <source>Cỡ vết</source>
      <translation>Mark size</translation>
    </message>
    <message>
      <source>Da</source>
      <translation>Skin</translation>
    </message>
    <message>
      <source>Da hơi vàng/xanh, thiếu sắc hồng.</source>
      <translation>Skin is slightly yellow/green, lacking pink.</translation>
    </message>
    <message>
      <source>Da hơi đỏ/hồng.</source>
      <translation>Skin is slightly red/pink.</translation>
    </message>
    <message>
      <source>Da mịn, tươi hơn</source>
      <translation>Smoother, fresher skin</translation>
    </message>
    <message>
      <source>Da nhợt, thiếu sức sống.</source>
      <translation>Skin is pale and lifeless.</translation>
    </message>
    <message>
      <source>Da quá đậm màu (cam).</source>
      <translation>Skin colour is too strong (orange).</translation>
    </message>
    <message>
      <source>Da ấm (hồng vàng) hơn hoặc mát hơn; chỉ đổi vùng da.</source>
      <translation>Warmer (pinkish yellow) or cooler skin; only the skin changes.</translation>
    </message>
    <message>
      <source>Da, mắt, răng, tóc, quần áo, dáng người</source>
      <translation>Skin, eyes, teeth, hair, clothes, figure</translation>
    </message>
    <message>
      <source>Danh sách</source>
      <translation>List</translation>
    </message>
    <message>
      <source>Duyệt từ thư mục này</source>
      <translation>Browse from this folder</translation>
    </message>
    <message>
      <source>Dài chân</source>
      <translation>Longer legs</translation>
    </message>
    <message>
      <source>Dài mũi</source>
      <translation>Nose length</translation>
    </message>
    <message>
      <source>Dán</source>
      <translation>Paste</translation>
    </message>
    <message>
      <source>Dán chỉnh sửa cho ảnh đang chọn</source>
      <translation>Paste Edits to Selected Photos</translation>
    </message>
    <message>
      <source>Dán chỉnh sửa đã chép</source>
      <translation>Paste the copied edit</translation>
    </message>
    <message>
      <source>Dán chỉnh sửa đã chép cho các ảnh đang chọn (⇧⌘V)</source>
      <translation>Paste the copied edits onto the selected photos (⇧⌘V)</translation>
    </message>
    <message>
      <source>Dán khóa API Anthropic (sk-ant-…)</source>
      <translation>Paste the Anthropic API key (sk-ant-…)</translation>
    </message>
    <message>
      <source>Dán khóa API Anthropic vào đây rồi bấm Lưu. Khóa được cất trong kho khóa của máy.</source>
      <translation>Paste the Anthropic API key here, then click Save. The key is kept in the computer's keyring.</translation>
    </message>
    <message>
      <source>Dáng người</source>
      <translation>Body shape</translation>
    </message>
    <message>
      <source>Dùng AI lấp vật thể lớn (LaMa)</source>
      <translation>Use AI to fill large objects (LaMa)</translation>
    </message>
    <message>
      <source>Dùng chỉnh sửa đang chép (⇧⌘C trên một ảnh mẫu trước).</source>
      <translation>Uses the copied edit (⇧⌘C on a sample photo first).</translation>
    </message>
    <message>
      <source>Dùng khi chụp nối bằng EOS Utility của Canon hoặc máy ảnh gửi ảnh qua Wi-Fi/FTP: chọn đúng thư mục các ảnh đó được lưu vào.</source>
      <translation>For tethering with Canon's EOS Utility or a camera sending over Wi-Fi/FTP: choose the folder those photos are saved into.</translation>
    </message>
    <message>
      <source>Dùng khi không có mạng: chép sẵn các tệp .gguf vào USB rồi nhập ở đây</source>
      <translation>For use without a network: copy the .gguf files to a USB drive, then import them here</translation>
    </message>
    <message>
      <source>Dùng mô hình này</source>
      <translation>Use this model</translation>
    </message>
    <message>
      <source>Dùng thông số ống kính ghi trong file RAW: nắn đường cong do ống kính (méo thùng, méo gối) và làm sáng các góc tối.</source>
      <translation>Use the lens data recorded in the RAW file: straighten the lens's curvature (barrel, pincushion) and brighten the dark corners.</translation>
    </message>
    <message>
      <source>Dải chuyển</source>
      <translation>Linear gradient</translation>
    </message>
    <message>
      <source>Dải màu</source>
      <translation>Colour band</translation>
    </message>
    <message>
      <source>Dải màu được coi là viền tím: kéo hai đầu để mở rộng hoặc thu hẹp. Bấm đúp để đặt lại.</source>
      <translation>The colour band treated as purple fringe: drag the two ends to widen or narrow it. Double-click to reset.</translation>
    </message>
    <message>
      <source>Dải màu được coi là viền xanh: kéo hai đầu để mở rộng hoặc thu hẹp. Bấm đúp để đặt lại.</source>
      <translation>The colour band treated as green fringe: drag the two ends to widen or narrow it. Double-click to reset.</translation>
    </message>
    <message>
      <source>Dấu kéo: AI đã bỏ vật dính theo người (bóng bay, băng rôn, tường…). Nếu mất người, chuột phải ảnh nhỏ → Giữ nguyên cả vật.</source>
      <translation>Scissors mark: the AI removed things attached to the person (balloons, banners, walls…). If the person got lost, right-click the thumbnail → Keep the whole thing.</translation>
    </message>
    <message>
      <source>Dịch mắt</source>
      <translation>Move eyes</translation>
    </message>
    <message>
      <source>Dịch đôi mắt lấy từ ảnh khác một chút cho khớp hẳn.</source>
      <translation>Move the eyes taken from the other photo a little until they fit.</translation>
    </message>
    <message>
      <source>Dọc</source>
      <translation>Vertical</translation>
    </message>
    <message>
      <source>Dồn mức phóng mắt sang mắt bên trái (trái) hoặc bên phải (phải) của ảnh.</source>
      <translation>Shifts the eye enlargement towards the eye on the left (left) or right (right) of the photo.</translation>
    </message>
    <message>
      <source>Dời chủ thể lên hoặc xuống trên nền mới.</source>
      <translation>Moves the subject up or down on the new background.</translation>
    </message>
    <message>
      <source>Dời chủ thể sang trái hoặc phải trên nền mới.</source>
      <translation>Moves the subject left or right on the new background.</translation>
    </message>
    <message>
      <source>Dời con ngươi để người trong ảnh nhìn thẳng vào máy ảnh.</source>
      <translation type="vanished">Moves the pupils so the person looks straight into the camera.</translation>
    </message>
    <message>
      <source>Dời tròng mắt về giữa, như đang nhìn thẳng vào ống kính. Hợp với người nhìn lệch ít.</source>
      <translation>Moves the irises to the middle, as if looking straight into the lens. Suits people looking slightly away.</translation>
    </message>
    <message>
      <source>Dừng</source>
      <translation>Stop</translation>
    </message>
    <message>
      <source>Dừng chia sẻ</source>
      <translation>Stop Sharing</translation>
    </message>
    <message>
      <source>Dừng chép; ảnh đã chép vẫn giữ.</source>
      <translation>Stop copying; photos already copied stay.</translation>
    </message>
    <message>
      <source>Dừng dựng ảnh cỡ gốc và trở về xem cả ảnh.</source>
      <translation>Stop rendering at full size and go back to the whole photo.</translation>
    </message>
    <message>
      <source>Dừng nối máy</source>
      <translation>Stop Tethering</translation>
    </message>
    <message>
      <source>Dừng tải mô hình.</source>
      <translation>Stop downloading the model.</translation>
    </message>
    <message>
      <source>Dừng việc dựng ảnh cỡ thật này.</source>
      <translation type="vanished" />
    </message>
    <message>
      <source>Dừng và đóng, không áp preset cho các ảnh còn lại.</source>
      <translation>Stop and close without applying the preset to the remaining photos.</translation>
    </message>
    <message>
      <source>Dừng xuất ảnh, không lưu tệp nào.</source>
      <translation>Stop exporting; no file is saved.</translation>
    </message>
    <message>
      <source>Dữ liệu của ảnh này có quá nhiều giá trị (tối đa %@).</source>
      <translation>This photo's data holds too many values (at most %@).</translation>
    </message>
    <message>
      <source>Dự án</source>
      <translation>Project</translation>
    </message>
    <message>
      <source>Dự án Quillframe</source>
      <translation>Quillframe project</translation>
    </message>
    <message>
      <source>Dự án mới</source>
      <translation>New project</translation>
    </message>
    <message>
      <source>Dự án mới (⌘T)</source>
      <translation>New project (⌘T)</translation>
    </message>
    <message>
      <source>Dự án mới / đóng dự án</source>
      <translation>New project / close project</translation>
    </message>
    <message>
      <source>Dự án này đã mở trong một thẻ khác.</source>
      <translation>This project is already open in another tab.</translation>
    </message>
    <message>
      <source>Dự án quá lớn ở ảnh “%@”: %@</source>
      <translation>The project is too large at the photo “%@”: %@</translation>
    </message>
    <message>
      <source>Dự án quá lớn: %@</source>
      <translation>The project is too large: %@</translation>
    </message>
    <message>
      <source>Dự án sau / dự án trước</source>
      <translation>Next / previous project</translation>
    </message>
    <message>
      <source>Dựng 6 biến thể nhỏ quanh bản “%@”</source>
      <translation>Building 6 small variants around “%@”</translation>
    </message>
    <message>
      <source>Dựng 6 phiên bản khác nhau để so</source>
      <translation>Building 6 different versions to compare</translation>
    </message>
    <message>
      <source>Dựng một ảnh theo công thức chỉnh sửa (tệp JSON) và ghi ra tệp ảnh.</source>
      <translation>Renders a photo with an edit recipe (a JSON file) and writes it as an image file.</translation>
    </message>
    <message>
      <source>Dựng thẳng tường, cột bị chụm khi chụp ngước lên.</source>
      <translation>Straightens walls and columns that converge when shot from below.</translation>
    </message>
    <message>
      <source>Eo</source>
      <translation>Waist</translation>
    </message>
    <message>
      <source>Facebook / web</source>
      <translation>Facebook / web</translation>
    </message>
    <message>
      <source>File RAW này không có thông số ống kính: sửa tay bên dưới.</source>
      <translation>This RAW file has no lens data: correct by hand below.</translation>
    </message>
    <message>
      <source>File RAW này không có ảnh JPEG của máy để học màu</source>
      <translation>This RAW file has no camera JPEG to learn the colour from</translation>
    </message>
    <message>
      <source>Ghi các ô đã sửa vào mọi ảnh đang chọn; ô không sửa giữ nguyên.</source>
      <translation>Write the edited fields to every selected photo; fields not edited stay as they are.</translation>
    </message>
    <message>
      <source>Ghi công</source>
      <translation>Credit line</translation>
    </message>
    <message>
      <source>Ghi vào thông tin ảnh, ví dụ © 2026 Giáo xứ …</source>
      <translation>Written into the photo information, e.g. © 2026 Parish …</translation>
    </message>
    <message>
      <source>Giảm các mảng bóng dầu trên trán, mũi, má; vân da giữ nguyên.</source>
      <translation>Reduces oily shine on the forehead, nose and cheeks; the skin texture stays.</translation>
    </message>
    <message>
      <source>Giảm hạt</source>
      <translation>Reduce grain</translation>
    </message>
    <message>
      <source>Giảm lóa kính</source>
      <translation>Glasses glare</translation>
    </message>
    <message>
      <source>Giảm nhiễu</source>
      <translation>Reduce noise</translation>
    </message>
    <message>
      <source>Giảm nhiễu +%lld</source>
      <translation>Reduce noise +%lld</translation>
    </message>
    <message>
      <source>Giảm vùng sáng, mở vùng tối</source>
      <translation>Lower the highlights, open the shadows</translation>
    </message>
    <message>
      <source>Giới hạn cỡ ảnh</source>
      <translation>Limit photo size</translation>
    </message>
    <message>
      <source>Giờ chụp</source>
      <translation>Capture time</translation>
    </message>
    <message>
      <source>Giờ chụp 093015</source>
      <translation>Capture time 093015</translation>
    </message>
    <message>
      <source>Giữ chữ và chi tiết nhỏ</source>
      <translation>Keep writing and small detail</translation>
    </message>
    <message>
      <source>Giữ cách chỉnh hiện tại thành một bản có tên, để quay lại hoặc so sánh sau này. Được lưu cùng dự án. Phím ⇧⌘N lưu nhanh không cần tên.</source>
      <translation>Keep the current edit as a named version to come back to or compare later. Saved with the project. ⇧⌘N saves one quickly without a name.</translation>
    </message>
    <message>
      <source>Giữ hoa văn, chỉ thêu</source>
      <translation>Keep patterns and embroidery</translation>
    </message>
    <message>
      <source>Giữ lại (bấm để thêm / bớt)</source>
      <translation>Keep (click to add / remove)</translation>
    </message>
    <message>
      <source>Giữ lại bao nhiêu lỗ chân lông và vân da khi làm mịn.</source>
      <translation type="vanished">How much pore and skin texture stays when smoothing.</translation>
    </message>
    <message>
      <source>Giữ nguyên cả vật (không lọc)</source>
      <translation>Keep the whole thing (no trimming)</translation>
    </message>
    <message>
      <source>Giữ nguyên mắt mặt này</source>
      <translation>Keep this face’s eyes</translation>
    </message>
    <message>
      <source>Giữ nguyên ảnh đã chỉnh tay</source>
      <translation>Leave hand-edited photos unchanged</translation>
    </message>
    <message>
      <source>Giữ nét tự nhiên (tàn nhang, nốt ruồi)</source>
      <translation>Keep natural marks (freckles, moles)</translation>
    </message>
    <message>
      <source>Giữ phần AI đã chỉnh trong vùng (thành một lớp trong Lớp chỉnh cục bộ). Yêu cầu sau sẽ áp cho cả ảnh.</source>
      <translation>Keep what the AI changed in the region (as a layer under Local adjustment layers). The next request applies to the whole photo.</translation>
    </message>
    <message>
      <source>Giữ vân da</source>
      <translation>Keep texture</translation>
    </message>
    <message>
      <source>Giữa ảnh</source>
      <translation>Centre</translation>
    </message>
    <message>
      <source>Góc dưới phải</source>
      <translation>Bottom right</translation>
    </message>
    <message>
      <source>Góc dưới trái</source>
      <translation>Bottom left</translation>
    </message>
    <message>
      <source>Góc trên phải</source>
      <translation>Top right</translation>
    </message>
    <message>
      <source>Góc trên trái</source>
      <translation>Top left</translation>
    </message>
    <message>
      <source>Gõ </source>
      <translation>Type the </translation>
    </message>
    <message>
      <source>Gõ dòng bản quyền; dòng này được ghi vào thông tin (metadata) của tệp, không hiện trên ảnh.</source>
      <translation>Type the copyright line; it is written into the file information (metadata), not shown on the photo.</translation>
    </message>
    <message>
      <source>Gõ dòng chữ muốn đóng lên ảnh. Chỉ dùng khi chưa chọn logo.</source>
      <translation>Type the text to stamp on the photo. Used only when no logo is chosen.</translation>
    </message>
    <message>
      <source>Gõ mẫu tên; các từ trong ngoặc nhọn được thay bằng thông tin của từng ảnh.</source>
      <translation>Type a name template; words in braces are replaced by each photo's details.</translation>
    </message>
    <message>
      <source>Gõ tên dễ nhớ cho công thức, ví dụ Lưu trữ, Facebook, Zalo.</source>
      <translation>Type a memorable name for the recipe, e.g. Archive, Facebook, Zalo.</translation>
    </message>
    <message>
      <source>Gõ tên mô hình đang chạy trên máy AI nội bộ. Để trống để dùng tên mặc định.</source>
      <translation>Type the name of the model running on the local AI machine. Leave empty for the default name.</translation>
    </message>
    <message>
      <source>Gõ tên preset hoặc tên nhóm để lọc danh sách.</source>
      <translation>Type a preset or group name to filter the list.</translation>
    </message>
    <message>
      <source>Gõ tên thư mục con sẽ được tạo trong thư mục xuất để chứa ảnh của công thức này.</source>
      <translation>Type the name of the subfolder made in the export folder for this recipe’s photos.</translation>
    </message>
    <message>
      <source>Gõ từ khóa, cách nhau bằng dấu phẩy; bấm Return để lưu. Bấm các từ khóa bên dưới để thêm hoặc bỏ.</source>
      <translation>Type keywords separated by commas; press Return to save. Click the keywords below to add or remove them.</translation>
    </message>
    <message>
      <source>Gõ vài chữ (không cần dấu) để tìm trong tên tệp, tiêu đề, chú thích, từ khóa, sự kiện, nơi chụp (⌘F). Esc để xóa.</source>
      <translation>Type a few letters (no accents needed) to search file names, titles, captions, keywords, events and places (⌘F). Esc clears.</translation>
    </message>
    <message>
      <source>Gõ vài chữ để tìm trong danh sách từ khóa.</source>
      <translation>Type a few letters to search the keyword list.</translation>
    </message>
    <message>
      <source>Gõ yêu cầu bằng lời (ví dụ: sáng mặt người, ấm hơn) rồi bấm Gửi; AI tự chỉnh, xem lại và giải thích. Để trống để AI chỉnh như chuyên gia.</source>
      <translation>Type a request in words (for example: brighter faces, warmer), then click Send; the AI edits, reviews and explains. Leave it empty for an expert edit.</translation>
    </message>
    <message>
      <source>Gõ ý nghĩa của nhãn %@; hiện trong menu và khi rê chuột lên ảnh.</source>
      <translation>Type what the %@ label means; it shows in menus and when hovering over photos.</translation>
    </message>
    <message>
      <source>Gõ điều muốn chỉnh bằng lời thường, rồi bấm Gửi hoặc ⌘↩. AI sẽ tự kéo các thanh chỉnh cho ảnh đang mở.</source>
      <translation>Type what to change in plain words, then click Send or press ⌘↩. The AI moves the sliders of the open photo itself.</translation>
    </message>
    <message>
      <source>Gõ địa chỉ máy AI nội bộ. Để trống để dùng địa chỉ mặc định.</source>
      <translation>Type the address of the local AI machine. Leave empty for the default address.</translation>
    </message>
    <message>
      <source>Gập thư mục</source>
      <translation>Fold the folder</translation>
    </message>
    <message>
      <source>Gọn bụng</source>
      <translation>Flatter belly</translation>
    </message>
    <message>
      <source>Gồm cả %lld tệp JPG chụp kèm ảnh RAW.</source>
      <translation>This includes %lld JPG files shot alongside the RAW photos.</translation>
    </message>
    <message>
      <source>Gồm cả ảnh nghiêng mặt, khác nét mặt — có thể lẫn vài người khác</source>
      <translation>Include turned faces and other expressions — a few other people may slip in</translation>
    </message>
    <message>
      <source>Gỡ preset</source>
      <translation>Remove preset</translation>
    </message>
    <message>
      <source>Gỡ tách nền</source>
      <translation>Remove cut-out</translation>
    </message>
    <message>
      <source>Gửi</source>
      <translation>Send</translation>
    </message>
    <message>
      <source>Gửi yêu cầu (⌘↩). Để trống để AI tự chỉnh như chuyên gia.</source>
      <translation>Send the request (⌘↩). Leave it empty to let the AI edit like an expert.</translation>
    </message>
    <message>
      <source>H %lld°  S %lld</source>
      <translation>H %lld°  S %lld</translation>
    </message>
    <message>
      <source>Hai mắt xa nhau hơn (phải) hoặc gần nhau hơn (trái).</source>
      <translation>Eyes further apart (right) or closer together (left).</translation>
    </message>
    <message>
      <source>Hiện</source>
      <translation>Show</translation>
    </message>
    <message>
      <source>Hiện cột chỉnh sửa  (Tab)</source>
      <translation>Show Editing Column  (Tab)</translation>
    </message>
    <message>
      <source>Hiện diện</source>
      <translation>Presence</translation>
    </message>
    <message>
      <source>Hiện diện (độ rõ, độ rực…)</source>
      <translation>Presence (clarity, vibrance…)</translation>
    </message>
    <message>
      <source>Hiện khung thư mục</source>
      <translation>Show Folder Pane</translation>
    </message>
    <message>
      <source>Hiện khung thư mục để duyệt ảnh trong máy (⌃⌘S)</source>
      <translation>Show the folder pane to browse photos on this computer (⌃⌘S)</translation>
    </message>
    <message>
      <source>Hiện trong thư mục</source>
      <translation>Show in Folder</translation>
    </message>
    <message>
      <source>Hiện vùng</source>
      <translation>Show area</translation>
    </message>
    <message>
      <source>Hiện vùng cháy sáng  (J)</source>
      <translation>Show Clipping  (J)</translation>
    </message>
    <message>
      <source>Hiện vùng cháy sáng / quá tối</source>
      <translation>Show blown highlights / crushed shadows</translation>
    </message>
    <message>
      <source>Hiện vùng chọn</source>
      <translation>Show selection</translation>
    </message>
    <message>
      <source>Hiện vùng người</source>
      <translation>Show people area</translation>
    </message>
    <message>
      <source>Hiện ảnh</source>
      <translation>Show photos</translation>
    </message>
    <message>
      <source>Hiện/ẩn vùng đang chỉnh</source>
      <translation>Show/hide the edited area</translation>
    </message>
    <message>
      <source>Hiện/ẩn vùng đang chỉnh  (O)</source>
      <translation>Show/Hide Edited Area  (O)</translation>
    </message>
    <message>
      <source>Hiệu chỉnh ống kính</source>
      <translation>Lens corrections</translation>
    </message>
    <message>
      <source>Hiệu ứng</source>
      <translation>Effects</translation>
    </message>
    <message>
      <source>Hiệu ứng (viền tối, hạt phim)</source>
      <translation>Effects (vignette, grain)</translation>
    </message>
    <message>
      <source>Hoa văn, chỉ thêu vàng, thánh giá in trên áo khác màu vải thì giữ nguyên màu của chúng.</source>
      <translation>Patterns, gold embroidery and crosses in another colour than the cloth keep their colour.</translation>
    </message>
    <message>
      <source>Hoàn tác</source>
      <translation>Undo</translation>
    </message>
    <message>
      <source>Hoàn tác (⌘Z)</source>
      <translation>Undo (⌘Z)</translation>
    </message>
    <message>
      <source>Hoàn tác / làm lại</source>
      <translation>Undo / redo</translation>
    </message>
    <message>
      <source>Hoàn tất</source>
      <translation>Finish</translation>
    </message>
    <message>
      <source>Hoặc chữ</source>
      <translation>Or text</translation>
    </message>
    <message>
      <source>Hãy chọn nơi khác để lưu dự án.</source>
      <translation>Please choose another place to save the project.</translation>
    </message>
    <message>
      <source>Hãy cài bản mới hơn một lần bằng tay; từ đó trở đi ứng dụng sẽ tự tìm bản mới.</source>
      <translation>Install a newer version by hand once; from then on the app looks for new versions itself.</translation>
    </message>
    <message>
      <source>Hãy mở và chỉnh một ảnh làm mẫu trước.</source>
      <translation>Open and edit a model photo first.</translation>
    </message>
    <message>
      <source>Hòa trộn</source>
      <translation>Blending</translation>
    </message>
    <message>
      <source>Hạt phim</source>
      <translation>Grain</translation>
    </message>
    <message>
      <source>Hầu như không có chỗ cháy sáng.</source>
      <translation>Almost no blown highlights.</translation>
    </message>
    <message>
      <source>Hệ thống đang chặn Quillframe dùng mạng nội bộ nên không gọi được máy AI. Cho phép Quillframe dùng mạng cục bộ trong tường lửa hoặc cài đặt quyền riêng tư của hệ thống, rồi mở lại Quillframe.</source>
      <translation>The system is blocking Quillframe from the local network, so the AI machine cannot be reached. Allow Quillframe on the local network in the firewall or the system's privacy settings, then reopen Quillframe.</translation>
    </message>
    <message>
      <source>Học màu máy ảnh từ ảnh JPEG nhúng trong tệp RAW và ghi các ảnh để so sánh.</source>
      <translation>Learns the camera’s colours from the JPEG embedded in a RAW file and writes images to compare.</translation>
    </message>
    <message>
      <source>Hồ sơ ống kính</source>
      <translation>Lens profile</translation>
    </message>
    <message>
      <source>Hồ sơ ống kính do máy ảnh ghi kèm file RAW. Khi đã dùng, thường không cần sửa méo và tối góc bằng tay.</source>
      <translation>The lens profile is recorded by the camera with the RAW file. When it is used, manual distortion and vignetting corrections are usually unnecessary.</translation>
    </message>
    <message>
      <source>Hồng – Chúa Nhật III Mùa Vọng, IV Mùa Chay</source>
      <translation>Rose – Third Sunday of Advent, Fourth Sunday of Lent</translation>
    </message>
    <message>
      <source>Hỗ trợ ảnh RAW (Canon, Nikon, Sony, Fujifilm, DNG…), JPEG, HEIC, TIFF, PNG</source>
      <translation>Supports RAW photos (Canon, Nikon, Sony, Fujifilm, DNG…), JPEG, HEIC, TIFF, PNG</translation>
    </message>
    <message>
      <source>Hủy</source>
      <translation>Cancel</translation>
    </message>
    <message>
      <source>ISO %lld (chuẩn ISO %lld)</source>
      <translation>ISO %lld (base ISO %lld)</translation>
    </message>
    <message>
      <source>In hướng dẫn này.</source>
      <translation>Prints this help.</translation>
    </message>
    <message>
      <source>In số phiên bản.</source>
      <translation>Prints the version number.</translation>
    </message>
    <message>
      <source>JPEG</source>
      <translation>JPEG</translation>
    </message>
    <message>
      <source>JSON lỗi</source>
      <translation>bad JSON</translation>
    </message>
    <message>
      <source>Khi làm mịn, các đốm tàn nhang và nốt ruồi nhỏ vẫn được giữ, cho gương mặt tự nhiên.</source>
      <translation>When smoothing, freckles and small moles are kept for a natural face.</translation>
    </message>
    <message>
      <source>Khi áp cho nhiều ảnh: ảnh giống ảnh này nhận đúng các thông số; ảnh khác được AI chỉnh lại theo yêu cầu trên.</source>
      <translation>When applied to many photos: photos like this one get exactly these settings; different ones are re-edited by the AI following the request above.</translation>
    </message>
    <message>
      <source>Khi đọc thẻ, chỉ đánh dấu sẵn ảnh mới</source>
      <translation>When reading a card, mark only new photos</translation>
    </message>
    <message>
      <source>Khoanh các khuôn mặt máy tìm thấy</source>
      <translation>Outline the faces the program found</translation>
    </message>
    <message>
      <source>Khoanh vùng bằng cọ</source>
      <translation>Mark a region with the brush</translation>
    </message>
    <message>
      <source>Khoảng mắt</source>
      <translation>Eye distance</translation>
    </message>
    <message>
      <source>Khuôn mặt</source>
      <translation>Faces</translation>
    </message>
    <message>
      <source>Khuôn mặt (%lld)</source>
      <translation>Faces (%lld)</translation>
    </message>
    <message>
      <source>Khuôn mặt (AI)</source>
      <translation>Faces (AI)</translation>
    </message>
    <message>
      <source>Khuôn mặt hơi mềm, có thể lấy nét trượt.</source>
      <translation>Faces are slightly soft; focus may have missed.</translation>
    </message>
    <message>
      <source>Khuôn mặt hơi tối.</source>
      <translation>Faces are slightly dark.</translation>
    </message>
    <message>
      <source>Khuôn mặt nét.</source>
      <translation>Faces are sharp.</translation>
    </message>
    <message>
      <source>Khuôn mặt quá sáng, dễ mất chi tiết da.</source>
      <translation>Faces are too bright; skin detail may be lost.</translation>
    </message>
    <message>
      <source>Khuôn mặt sáng rõ hơn</source>
      <translation>Brighter, clearer faces</translation>
    </message>
    <message>
      <source>Khuôn mặt tối, khó nhìn rõ người.</source>
      <translation>Faces are dark and hard to see.</translation>
    </message>
    <message>
      <source>Khuôn mặt đủ sáng, rõ nét.</source>
      <translation>Faces are bright enough and clear.</translation>
    </message>
    <message>
      <source>Khá, chỉnh vài điểm sẽ đẹp hơn rõ.</source>
      <translation>Good; a few adjustments will clearly improve it.</translation>
    </message>
    <message>
      <source>Khác</source>
      <translation>Other</translation>
    </message>
    <message>
      <source>Khác </source>
      <translation>Different </translation>
    </message>
    <message>
      <source>Khác ISO</source>
      <translation>Different ISO</translation>
    </message>
    <message>
      <source>Khác bối cảnh (trong nhà / ngoài trời / thiếu sáng)</source>
      <translation>Different scene (indoors / outdoors / low light)</translation>
    </message>
    <message>
      <source>Khác khẩu độ</source>
      <translation>Different aperture</translation>
    </message>
    <message>
      <source>Khác màu ánh sáng</source>
      <translation>Different light colour</translation>
    </message>
    <message>
      <source>Khác tốc độ chụp</source>
      <translation>Different shutter speed</translation>
    </message>
    <message>
      <source>Khác đèn flash</source>
      <translation>Different flash</translation>
    </message>
    <message>
      <source>Khác độ rực màu</source>
      <translation>Different colourfulness</translation>
    </message>
    <message>
      <source>Khác độ sáng</source>
      <translation>Different brightness</translation>
    </message>
    <message>
      <source>Khác độ tương phản</source>
      <translation>Different contrast</translation>
    </message>
    <message>
      <source>Khóa API không đúng hoặc đã bị thu hồi (401).</source>
      <translation>The API key is wrong or has been revoked (401).</translation>
    </message>
    <message>
      <source>Khóa được cất trong kho khóa của máy, không ghi vào tệp nào. Lấy khóa tại https://console.anthropic.com. Mỗi ảnh AI chỉnh qua vài lượt, mỗi lượt gửi kèm ảnh thu nhỏ; chi phí tính theo token: Opus đắt nhất, Sonnet rẻ hơn nhiều, Haiku rẻ nhất. Xem mức dùng ở https://console.anthropic.com.</source>
      <translation>The key is kept in the computer's keyring, never written to a file. Get a key at https://console.anthropic.com. The AI edits each photo in a few turns, each sending a thumbnail; the cost is per token: Opus is most expensive, Sonnet much cheaper, Haiku cheapest. See your usage at https://console.anthropic.com.</translation>
    </message>
    <message>
      <source>Không</source>
      <translation>None</translation>
    </message>
    <message>
      <source>Không chép được ảnh từ máy: %@</source>
      <translation>Could not copy the photo from the camera: %@</translation>
    </message>
    <message>
      <source>Không chỉnh</source>
      <translation>No edit</translation>
    </message>
    <message>
      <source>Không cài được bản cập nhật</source>
      <translation>The update could not be installed</translation>
    </message>
    <message>
      <source>Không có</source>
      <translation>Not found</translation>
    </message>
    <message>
      <source>Không có preset nào tên có “%@”.</source>
      <translation>No preset name contains “%@”.</translation>
    </message>
    <message>
      <source>Không có quyền vào thư mục chứa nó.</source>
      <translation>You don’t have permission to enter the folder that holds it.</translation>
    </message>
    <message>
      <source>Không có quyền đọc thư mục này.</source>
      <translation>You don’t have permission to read this folder.</translation>
    </message>
    <message>
      <source>Không có thư mục con</source>
      <translation>No subfolders</translation>
    </message>
    <message>
      <source>Không có thư mục hay tệp nào tên như vậy (dấu “~” ở đây không phải là thư mục nhà).</source>
      <translation>There is no folder or file by that name (the “~” here is not your home folder).</translation>
    </message>
    <message>
      <source>Không có thư mục hay tệp nào tên như vậy.</source>
      <translation>There is no folder or file by that name.</translation>
    </message>
    <message>
      <source>Không có ảnh</source>
      <translation>No photos</translation>
    </message>
    <message>
      <source>Không dùng</source>
      <translation>None</translation>
    </message>
    <message>
      <source>Không dùng hồ sơ ống kính: chỉnh tay bên dưới nếu cần.</source>
      <translation>Lens profile not used: adjust by hand below if needed.</translation>
    </message>
    <message>
      <source>Không dùng được máy AI (%@): %@. Nút Tự động vẫn dùng được.</source>
      <translation>Cannot use the AI machine (%@): %@. The Auto Fix button still works.</translation>
    </message>
    <message>
      <source>Không dựng được ảnh</source>
      <translation>Couldn’t render the photo</translation>
    </message>
    <message>
      <source>Không ghi đè “%@”: tệp này không còn là dự án Quillframe.</source>
      <translation>“%@” was not overwritten: this file is no longer a Quillframe project.</translation>
    </message>
    <message>
      <source>Không ghi được bảng xem thử “%@”.</source>
      <translation type="vanished">Couldn’t save the proof sheet “%@”.</translation>
    </message>
    <message>
      <source>Không ghi được ra đầu ra chuẩn: %@.</source>
      <translation>Couldn’t write to standard output: %@.</translation>
    </message>
    <message>
      <source>Không ghi được ra đầu ra chuẩn: đầu ra đã bị đóng.</source>
      <translation>Couldn’t write to standard output: the output is closed.</translation>
    </message>
    <message>
      <source>Không ghi được tệp</source>
      <translation>Couldn’t write the file</translation>
    </message>
    <message>
      <source>Không ghi được tệp danh sách preset.</source>
      <translation>Could not write the preset list file.</translation>
    </message>
    <message>
      <source>Không ghi được tệp: chưa có tên tệp nào được đưa ra.</source>
      <translation>Could not write the file: no file name was given.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: %@</source>
      <translation>Could not write “%@”: %@</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: không có quyền ghi vào thư mục này.</source>
      <translation type="vanished">Could not write “%@”: no permission to write in its folder.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: thư mục chứa nó không có.</source>
      <translation type="vanished">Could not write “%@”: its folder does not exist.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: trong lúc làm, tên này hoặc thư mục chứa nó đã bị thay bằng một liên kết tượng trưng hoặc một tệp khác, nên không ghi gì; tệp cũ vẫn được giữ nguyên.</source>
      <translation>Could not write “%@”: while the work was under way, the name or its folder was replaced by a symbolic link or another file, so nothing was written; the old file is kept.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: tên tệp quá dài.</source>
      <translation type="vanished">Could not write “%@”: the file name is too long.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó chính là ảnh đầu vào, ghi vào sẽ mất ảnh gốc.</source>
      <translation>Could not write “%@”: it is the input photo itself, and writing would lose the original.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó không phải là một tệp thường.</source>
      <translation>Could not write “%@”: it is not a regular file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó là một liên kết tượng trưng không dẫn tới tệp nào.</source>
      <translation>Could not write “%@”: it is a symbolic link that leads to no file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó là một socket, không phải là một tệp thường.</source>
      <translation>Could not write “%@”: it is a socket, not a regular file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó là một thiết bị, không phải là một tệp thường.</source>
      <translation>Could not write “%@”: it is a device, not a regular file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó là một thư mục, không phải là một tệp thường.</source>
      <translation>Could not write “%@”: it is a folder, not a regular file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: đó là một đường ống (FIFO), không phải là một tệp thường.</source>
      <translation>Could not write “%@”: it is a pipe (FIFO), not a regular file.</translation>
    </message>
    <message>
      <source>Không ghi được “%@”: ổ đĩa chỉ cho đọc.</source>
      <translation type="vanished">Could not write “%@”: the disk is read-only.</translation>
    </message>
    <message>
      <source>Không kiểm tra được bản cập nhật</source>
      <translation>Could not check for updates</translation>
    </message>
    <message>
      <source>Không kết nối được Internet tới Anthropic.</source>
      <translation>Cannot reach Anthropic over the Internet.</translation>
    </message>
    <message>
      <source>Không kết nối được máy AI (%@). Nút Tự động vẫn dùng được.</source>
      <translation>Cannot connect to the AI machine (%@). The Auto Fix button still works.</translation>
    </message>
    <message>
      <source>Không kết nối được máy chủ AI của Anthropic: %@.</source>
      <translation>Cannot reach Anthropic's AI server: %@.</translation>
    </message>
    <message>
      <source>Không kết nối được tới máy chủ cập nhật.</source>
      <translation>Could not reach the update server.</translation>
    </message>
    <message>
      <source>Không lưu</source>
      <translation>Don’t save</translation>
    </message>
    <message>
      <source>Không lưu được danh sách công thức xuất.</source>
      <translation>The list of export recipes could not be saved.</translation>
    </message>
    <message>
      <source>Không lưu được dự án.</source>
      <translation>Couldn’t save the project.</translation>
    </message>
    <message>
      <source>Không lưu được khóa: máy chưa có kho khóa.</source>
      <translation>The key could not be saved: this computer has no keyring.</translation>
    </message>
    <message>
      <source>Không lưu được kết quả lọc: tệp Cull.json hiện có không đọc được nên được giữ nguyên. Hãy kiểm tra quyền đọc của tệp.</source>
      <translation>The culling results were not saved: the existing Cull.json cannot be read, so it was left as it is. Check the file's read permission.</translation>
    </message>
    <message>
      <source>Không lưu được preset “%@”: không ghi được tệp danh sách preset.</source>
      <translation>Could not save preset “%@”: the preset list file could not be written.</translation>
    </message>
    <message>
      <source>Không lưu được ảnh. %@</source>
      <translation>Couldn’t save the photo. %@</translation>
    </message>
    <message>
      <source>Không lưu được ảnh. Hãy kiểm tra lại thư mục lưu.</source>
      <translation>Couldn’t save the photo. Please check the destination folder.</translation>
    </message>
    <message>
      <source>Không mở lại được dự án “%@”: %@ Các thay đổi chưa lưu của nó được mở lại trong một thẻ chưa lưu vào tệp nào.</source>
      <translation>Couldn’t reopen the project “%@”: %@ Its unsaved changes were reopened in a tab not saved to any file.</translation>
    </message>
    <message>
      <source>Không mở lại được một số dự án của lần trước.</source>
      <translation>Some projects from last time could not be reopened.</translation>
    </message>
    <message>
      <source>Không mở được cổng chia sẻ trên máy này.</source>
      <translation>Couldn’t open a sharing port on this computer.</translation>
    </message>
    <message>
      <source>Không mở được cửa sổ Quillframe: không kết nối được với màn hình nào (DISPLAY hoặc WAYLAND_DISPLAY). Các chế độ dòng lệnh chạy được không cần màn hình: xem “Quillframe --help”.</source>
      <translation type="vanished">Couldn’t open the Quillframe window: no display could be reached (DISPLAY or WAYLAND_DISPLAY). The command-line modes run without a display: see “Quillframe --help”.</translation>
    </message>
    <message>
      <source>Không mở được cửa sổ Quillframe: không kết nối được với màn hình nào (DISPLAY hoặc WAYLAND_DISPLAY). Các chế độ dòng lệnh chạy được không cần màn hình: xem “quillframe --help”.</source>
      <translation>Couldn’t open the Quillframe window: no display could be reached (DISPLAY or WAYLAND_DISPLAY). The command-line modes run without a display: see “quillframe --help”.</translation>
    </message>
    <message>
      <source>Không mở được dự án “</source>
      <translation>Couldn’t open the project “</translation>
    </message>
    <message>
      <source>Không mở được kết nối máy ảnh: %@</source>
      <translation>Could not connect to the camera: %@</translation>
    </message>
    <message>
      <source>Không mở được thư mục %@</source>
      <translation>Could not open the folder %@</translation>
    </message>
    <message>
      <source>Không mở được trình quản lý tệp để hiện “%@”. Thư mục: %@</source>
      <translation>Could not open a file manager to show “%@”. Folder: %@</translation>
    </message>
    <message>
      <source>Không mở được ảnh “%@”. Có thể định dạng này chưa được hỗ trợ.</source>
      <translation>Couldn’t open the photo “%@”. This format may not be supported yet.</translation>
    </message>
    <message>
      <source>Không mở được “%@”.</source>
      <translation>Couldn’t open “%@”.</translation>
    </message>
    <message>
      <source>Không nháy</source>
      <translation>Did not fire</translation>
    </message>
    <message>
      <source>Không thay mắt cho người này, kể cả khi máy thấy đang nhắm.</source>
      <translation>Do not replace this person’s eyes, even when they look closed.</translation>
    </message>
    <message>
      <source>Không thay được chương trình bằng bản mới.</source>
      <translation>The program could not be replaced with the new version.</translation>
    </message>
    <message>
      <source>Không thấy ai nhắm mắt trong ảnh này.</source>
      <translation>Nobody in this photo has their eyes closed.</translation>
    </message>
    <message>
      <source>Không thấy khuôn mặt nào trong ảnh.</source>
      <translation>No face was found in the photo.</translation>
    </message>
    <message>
      <source>Không thấy khuôn mặt đủ lớn trong ảnh này.</source>
      <translation>No face large enough was found in this photo.</translation>
    </message>
    <message>
      <source>Không thấy quang sai màu hay viền màu rõ.</source>
      <translation>No clear chromatic aberration or colour fringes found.</translation>
    </message>
    <message>
      <source>Không thấy tệp %@ trong thư mục đã chọn.</source>
      <translation>The file %@ is not in the chosen folder.</translation>
    </message>
    <message>
      <source>Không thấy tệp preset (.xmp, .lrtemplate) nào.</source>
      <translation>No preset files (.xmp, .lrtemplate) found.</translation>
    </message>
    <message>
      <source>Không thấy ảnh nào ở đây.</source>
      <translation>No photos here.</translation>
    </message>
    <message>
      <source>Không tìm thấy bộ máy AI trong ứng dụng (llama-server).</source>
      <translation>The AI engine (llama-server) was not found with the application.</translation>
    </message>
    <message>
      <source>Không tìm thấy tệp.</source>
      <translation>The file was not found.</translation>
    </message>
    <message>
      <source>Không tìm thấy vật nổi bật nào để tách.</source>
      <translation>No salient thing found to cut out.</translation>
    </message>
    <message>
      <source>Không tìm thấy đủ đường thẳng để nắn. Hãy dùng thước nắn hoặc thanh trượt.</source>
      <translation>Not enough straight lines found to straighten. Use the straighten tool or the slider.</translation>
    </message>
    <message>
      <source>Không tìm thấy ảnh chụp liền kề nào có mắt mở. Hãy chọn ảnh bằng tay.</source>
      <translation>No neighbouring shot with open eyes was found. Please choose a photo by hand.</translation>
    </message>
    <message>
      <source>Không tải được bản cập nhật.</source>
      <translation>The update could not be downloaded.</translation>
    </message>
    <message>
      <source>Không tự lưu được dự án vào thư mục dữ liệu (đĩa có thể đã đầy). Quillframe sẽ tiếp tục thử; hãy giải phóng chỗ trống hoặc lưu dự án.</source>
      <translation type="vanished">Couldn’t autosave the project to the data folder (the disk may be full). Quillframe will keep trying; free up some space or save the project.</translation>
    </message>
    <message>
      <source>Không tự lưu được dự án vào thư mục dữ liệu.</source>
      <translation>Couldn’t autosave the project to the data folder.</translation>
    </message>
    <message>
      <source>Không tự lưu được dự án vào thư mục dữ liệu: %@.</source>
      <translation>Couldn’t autosave the project to the data folder: %@.</translation>
    </message>
    <message>
      <source>Không xóa được khóa: máy chưa có kho khóa.</source>
      <translation>The key could not be removed: this computer has no keyring.</translation>
    </message>
    <message>
      <source>Không đo được ảnh mẫu: chưa khớp ảnh nào.</source>
      <translation>The model photo could not be measured: no photo was matched.</translation>
    </message>
    <message>
      <source>Không đo được ảnh này nên thiết lập phục hồi được giữ nguyên.</source>
      <translation>This photo couldn’t be measured, so the restoration settings were left unchanged.</translation>
    </message>
    <message>
      <source>Không đọc được tệp %@.</source>
      <translation>Could not read the file %@.</translation>
    </message>
    <message>
      <source>Không đọc được tệp.</source>
      <translation>The file could not be read.</translation>
    </message>
    <message>
      <source>Không đọc được ảnh gốc</source>
      <translation>Couldn’t read the original photo</translation>
    </message>
    <message>
      <source>Không đọc được ảnh để phân tích.</source>
      <translation>The photo could not be read for analysis.</translation>
    </message>
    <message>
      <source>Không đọc được: </source>
      <translation>Could not be read: </translation>
    </message>
    <message>
      <source>Không đủ bộ nhớ để dựng ảnh</source>
      <translation>Not enough memory to render the photo</translation>
    </message>
    <message>
      <source>Không đủ bộ nhớ để mở ảnh gốc</source>
      <translation>Not enough memory to open the original photo</translation>
    </message>
    <message>
      <source>Khẩu độ</source>
      <translation>Aperture</translation>
    </message>
    <message>
      <source>Khớp %lld ảnh theo %@</source>
      <translation type="vanished">Match %lld photos to %@</translation>
    </message>
    <message>
      <source>Khớp %lld ảnh đang chọn theo ảnh này</source>
      <translation type="vanished">Match %lld selected photos to this one</translation>
    </message>
    <message numerus="yes">
      <source>Khớp %n ảnh theo %@</source>
      <translation>
        <numerusform>Match %n photo to %@</numerusform>
        <numerusform>Match %n photos to %@</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Khớp %n ảnh đang chọn theo ảnh này</source>
      <translation>
        <numerusform>Match %n selected photo to this one</numerusform>
        <numerusform>Match %n selected photos to this one</numerusform>
      </translation>
    </message>
    <message>
      <source>Khớp màu và độ sáng theo ảnh đang mở%@</source>
      <translation>Match colour and brightness to the open photo%@</translation>
    </message>
    <message>
      <source>Khớp theo %@: %@. %@</source>
      <translation>Matched to %@: %@. %@</translation>
    </message>
    <message>
      <source>Khởi động lại Quillframe để dùng bản mới ngay?</source>
      <translation>Restart Quillframe to use the new version now?</translation>
    </message>
    <message>
      <source>Khởi động lại ngay</source>
      <translation>Restart Now</translation>
    </message>
    <message>
      <source>Khử sương mờ</source>
      <translation>Dehaze</translation>
    </message>
    <message>
      <source>Khử viền màu</source>
      <translation>Colour fringes</translation>
    </message>
    <message>
      <source>Khử viền tím</source>
      <translation>Purple fringe</translation>
    </message>
    <message>
      <source>Khử viền xanh</source>
      <translation>Green fringe</translation>
    </message>
    <message>
      <source>Kiểm tra bản chép</source>
      <translation>Copy check</translation>
    </message>
    <message>
      <source>Kiểm tra bản cập nhật…</source>
      <translation>Check for Updates…</translation>
    </message>
    <message>
      <source>Kiểm tra kết nối</source>
      <translation>Test the connection</translation>
    </message>
    <message>
      <source>Kiểm tra lại: %@</source>
      <translation>Check again: %@</translation>
    </message>
    <message>
      <source>Kiểu</source>
      <translation>Style</translation>
    </message>
    <message>
      <source>Kèm cách chỉnh bằng AI</source>
      <translation>Include the AI edit</translation>
    </message>
    <message>
      <source>Kéo 2 chấm trên ảnh: hiệu ứng đầy đủ ở chấm đặc, mờ dần tới chấm rỗng.</source>
      <translation>Drag the two dots on the photo: full effect at the solid dot, fading out towards the hollow dot.</translation>
    </message>
    <message>
      <source>Kéo dài chân (giãn phần ảnh dưới hông).</source>
      <translation>Lengthens the legs (stretches the photo below the hips).</translation>
    </message>
    <message>
      <source>Kéo một đường dọc theo chân tường, mái nhà hoặc cột đứng</source>
      <translation>Drag a line along the foot of a wall, a roof or an upright post</translation>
    </message>
    <message>
      <source>Kéo một đường dọc theo chân tường, mái nhà hoặc cột đứng để ảnh xoay theo</source>
      <translation>Drag a line along the foot of a wall, a roof or an upright post and the photo turns to match</translation>
    </message>
    <message>
      <source>Kéo phải cho bụng gọn hơn.</source>
      <translation type="vanished">Drag right for a flatter belly.</translation>
    </message>
    <message>
      <source>Kéo phải cho chỗ sáng sáng hơn, chỗ tối tối hơn; kéo trái cho ảnh dịu hơn.</source>
      <translation>Drag right to make bright parts brighter and dark parts darker; left for a softer photo.</translation>
    </message>
    <message>
      <source>Kéo phải cho cánh tay thon hơn.</source>
      <translation type="vanished">Drag right for slimmer arms.</translation>
    </message>
    <message>
      <source>Kéo phải cho cằm dài hơn, kéo trái cho cằm ngắn lại.</source>
      <translation type="vanished">Drag right for a longer chin, left for a shorter one.</translation>
    </message>
    <message>
      <source>Kéo phải cho cọ to hơn, kéo trái cho nhỏ lại.</source>
      <translation>Drag right for a bigger brush, left for a smaller one.</translation>
    </message>
    <message>
      <source>Kéo phải cho da tươi màu hơn, kéo trái cho da nhạt màu đi.</source>
      <translation type="vanished">Drag right for more colourful skin, left for paler skin.</translation>
    </message>
    <message>
      <source>Kéo phải cho da ấm hơn, kéo trái cho da mát hơn.</source>
      <translation type="vanished">Drag right for warmer skin, left for cooler skin.</translation>
    </message>
    <message>
      <source>Kéo phải cho dáng người thon gọn hơn.</source>
      <translation type="vanished">Drag right for a slimmer figure.</translation>
    </message>
    <message>
      <source>Kéo phải cho eo thon hơn.</source>
      <translation type="vanished">Drag right for a slimmer waist.</translation>
    </message>
    <message>
      <source>Kéo phải cho hai mắt xa nhau hơn, kéo trái cho gần lại.</source>
      <translation type="vanished">Drag right to set the eyes further apart, left to bring them closer.</translation>
    </message>
    <message>
      <source>Kéo phải cho khuôn mặt thon gọn hơn.</source>
      <translation type="vanished">Drag right for a slimmer face.</translation>
    </message>
    <message>
      <source>Kéo phải cho miệng rộng hơn, kéo trái cho miệng hẹp lại.</source>
      <translation type="vanished">Drag right for a wider mouth, left for a narrower one.</translation>
    </message>
    <message>
      <source>Kéo phải cho màu mới sáng hơn, kéo trái cho tối hơn.</source>
      <translation type="vanished">Drag right for a lighter new colour, left for a darker one.</translation>
    </message>
    <message>
      <source>Kéo phải cho màu tươi hơn, kéo trái cho màu nhạt đi.</source>
      <translation type="vanished">Drag right for stronger colour, left for paler colour.</translation>
    </message>
    <message>
      <source>Kéo phải cho môi tươi màu hơn, kéo trái cho môi nhạt đi.</source>
      <translation type="vanished">Drag right for more colourful lips, left for paler lips.</translation>
    </message>
    <message>
      <source>Kéo phải cho mũi dài hơn, kéo trái cho mũi ngắn lại.</source>
      <translation type="vanished">Drag right for a longer nose, left for a shorter one.</translation>
    </message>
    <message>
      <source>Kéo phải cho mũi thon gọn hơn.</source>
      <translation type="vanished">Drag right for a slimmer nose.</translation>
    </message>
    <message>
      <source>Kéo phải cho nền mờ hơn.</source>
      <translation>Drag right for a blurrier background.</translation>
    </message>
    <message>
      <source>Kéo phải cho nền sáng hơn, kéo trái cho tối đi.</source>
      <translation>Drag right for a brighter background, left for a darker one.</translation>
    </message>
    <message>
      <source>Kéo phải cho trán cao hơn, kéo trái cho trán thấp lại.</source>
      <translation type="vanished">Drag right for a higher forehead, left for a lower one.</translation>
    </message>
    <message>
      <source>Kéo phải cho vai rộng hơn, kéo trái cho vai hẹp lại.</source>
      <translation type="vanished">Drag right for wider shoulders, left for narrower ones.</translation>
    </message>
    <message>
      <source>Kéo phải cho viền chủ thể mềm hơn.</source>
      <translation>Drag right for a softer subject edge.</translation>
    </message>
    <message>
      <source>Kéo phải cho viền nét cọ mềm hơn.</source>
      <translation>Drag right for a softer brush edge.</translation>
    </message>
    <message>
      <source>Kéo phải cho viền vùng chọn mềm hơn.</source>
      <translation>Drag right for a softer selection edge.</translation>
    </message>
    <message>
      <source>Kéo phải cho đôi chân dài hơn.</source>
      <translation type="vanished">Drag right for longer legs.</translation>
    </message>
    <message>
      <source>Kéo phải cho ảnh ấm (vàng) hơn, kéo trái cho mát (xanh) hơn. Dùng khi ảnh bị ám màu đèn.</source>
      <translation>Drag right for a warmer (yellower) photo, left for a cooler (bluer) one. Use it when the lights cast a colour.</translation>
    </message>
    <message>
      <source>Kéo phải thêm hồng tím, kéo trái thêm xanh lá. Sửa ám màu xanh của đèn huỳnh quang.</source>
      <translation>Drag right for more magenta, left for more green. Fixes the green cast of fluorescent lights.</translation>
    </message>
    <message>
      <source>Kéo phải để bớt sương mờ, khói; kéo trái để thêm sương.</source>
      <translation>Drag right to cut haze and smoke; left to add haze.</translation>
    </message>
    <message>
      <source>Kéo phải để màu vùng sáng lan rộng hơn, kéo trái để màu vùng tối lan rộng hơn.</source>
      <translation>Drag right to widen the highlight tint, left to widen the shadow tint.</translation>
    </message>
    <message>
      <source>Kéo phải để thấy rõ chi tiết trong bóng tối; kéo trái cho bóng tối đậm hơn.</source>
      <translation>Drag right to reveal detail in the shadows; left for deeper shadows.</translation>
    </message>
    <message>
      <source>Kéo sang trái để dấu mờ hơn, sang phải để đậm hơn.</source>
      <translation>Drag left for a fainter mark, right for a stronger one.</translation>
    </message>
    <message>
      <source>Kéo thả ảnh hoặc cả thư mục ảnh vào đây</source>
      <translation>Drop photos or a whole folder of photos here</translation>
    </message>
    <message>
      <source>Kéo trái cho bốn góc tối đi, kéo phải cho sáng lên.</source>
      <translation>Drag left to darken the corners, right to brighten them.</translation>
    </message>
    <message>
      <source>Kéo trái để co viền chủ thể vào, kéo phải để nới ra.</source>
      <translation>Drag left to pull the subject's edge in, right to push it out.</translation>
    </message>
    <message>
      <source>Kéo trái để lấy lại chi tiết ở trời, áo trắng; kéo phải làm vùng sáng sáng thêm.</source>
      <translation>Drag left to recover detail in skies and white clothes; right to brighten the highlights.</translation>
    </message>
    <message>
      <source>Kéo trên ảnh để tô vùng cần chỉnh (hiện màu đỏ). Tâm cọ đặt trên phần cần chỉnh; viền vùng tự chuyển mịn vào xung quanh.</source>
      <translation>Drag on the photo to paint the region to change (shown in red). Keep the brush centre on the part to change; the region's edge blends smoothly into its surroundings.</translation>
    </message>
    <message>
      <source>Kéo trên ảnh để tô vùng cần chỉnh.</source>
      <translation>Drag on the photo to paint the area to adjust.</translation>
    </message>
    <message>
      <source>Kéo tâm để di chuyển, kéo chấm cạnh để đổi cỡ.</source>
      <translation>Drag the centre to move, drag an edge dot to resize.</translation>
    </message>
    <message>
      <source>Kéo đến khi hết viền xanh lam / vàng gần mép ảnh.</source>
      <translation>Drag until the blue/yellow fringes near the image edges are gone.</translation>
    </message>
    <message>
      <source>Kéo đến khi hết viền đỏ / lục lam gần mép ảnh.</source>
      <translation>Drag until the red/cyan fringes near the image edges are gone.</translation>
    </message>
    <message>
      <source>Kéo để chỉnh độ lớn của dấu so với ảnh.</source>
      <translation>Drag to set the size of the mark relative to the photo.</translation>
    </message>
    <message>
      <source>Kéo để chỉnh, giữ Alt để chỉnh nhỏ; bấm đúp để đặt lại.</source>
      <translation>Drag to adjust, hold Alt for fine steps; double-click to reset.</translation>
    </message>
    <message>
      <source>Kéo để chọn chất lượng JPEG: cao hơn thì đẹp hơn nhưng tệp nặng hơn</source>
      <translation>Drag to choose the JPEG quality: higher looks better but makes larger files</translation>
    </message>
    <message>
      <source>Kéo để chọn chất lượng JPEG: cao thì ảnh đẹp hơn nhưng tệp nặng hơn.</source>
      <translation>Drag to choose the JPEG quality: higher looks better but makes larger files.</translation>
    </message>
    <message>
      <source>Kéo để chọn màu và độ mạnh. Bấm đúp để đặt lại.</source>
      <translation>Drag to choose the colour and strength. Double-click to reset.</translation>
    </message>
    <message>
      <source>Kéo để nới rộng hoặc thu hẹp khung thư mục</source>
      <translation>Drag to widen or narrow the folder pane</translation>
    </message>
    <message>
      <source>Kéo để phóng to hoặc thu nhỏ ảnh trong lưới.</source>
      <translation>Drag to make the grid photos larger or smaller.</translation>
    </message>
    <message>
      <source>Kéo để phóng to hoặc thu nhỏ ảnh xem trước.</source>
      <translation>Drag to enlarge or shrink the previews.</translation>
    </message>
    <message>
      <source>Kéo để đổi cỡ ảnh nhỏ</source>
      <translation>Drag to change the thumbnail size</translation>
    </message>
    <message>
      <source>Kích thước</source>
      <translation>Dimensions</translation>
    </message>
    <message>
      <source>Kết cấu</source>
      <translation>Texture</translation>
    </message>
    <message>
      <source>Kết nối Anthropic tốt, khóa hợp lệ.</source>
      <translation>The connection to Anthropic is good and the key is valid.</translation>
    </message>
    <message>
      <source>Kết nối tốt. Máy AI đang chạy mô hình “%@”, đã chuyển sang dùng mô hình này.</source>
      <translation>Connected. The AI machine is running the model “%@”; switched to that model.</translation>
    </message>
    <message>
      <source>Kết nối tốt. Mô hình “%@” sẵn sàng.</source>
      <translation>Connected. The model “%@” is ready.</translation>
    </message>
    <message>
      <source>Kết nối được, nhưng máy không có mô hình “%@”. Có: %@. Gõ một tên vào ô Mô hình.</source>
      <translation>Connected, but the machine has no model “%@”. Available: %@. Type a name into the Model field.</translation>
    </message>
    <message>
      <source>Kết quả lọc ảnh tự động</source>
      <translation>Automatic culling results</translation>
    </message>
    <message>
      <source>Lam</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Lam / vàng</source>
      <translation>Blue / yellow</translation>
    </message>
    <message>
      <source>Logo</source>
      <translation>Logo</translation>
    </message>
    <message>
      <source>Loại tệp:</source>
      <translation>Files of type:</translation>
    </message>
    <message>
      <source>Làm cả ảnh sáng hoặc tối hơn, tính bằng EV (1 EV = gấp đôi lượng sáng).</source>
      <translation>Makes the whole photo brighter or darker, in EV (1 EV = twice the light).</translation>
    </message>
    <message>
      <source>Làm da mịn hơn mà vẫn giữ lỗ chân lông nhỏ; mắt, môi, gọng kính, tóc giữ nguyên. Khoảng 20–40 là tự nhiên.</source>
      <translation>Smooths skin while keeping fine pores; eyes, lips, glasses and hair stay as they are. About 20–40 looks natural.</translation>
    </message>
    <message>
      <source>Làm dịu chỗ da bóng dầu trên trán, mũi, má.</source>
      <translation type="vanished">Tones down oily shine on the forehead, nose and cheeks.</translation>
    </message>
    <message>
      <source>Làm lòng trắng mắt trắng sạch hơn, bớt gân đỏ; không làm mắt sáng rực.</source>
      <translation>Cleans the whites of the eyes and reduces red veins without making the eyes glow.</translation>
    </message>
    <message>
      <source>Làm lòng trắng mắt trắng và sạch hơn.</source>
      <translation type="vanished">Makes the whites of the eyes whiter and clearer.</translation>
    </message>
    <message>
      <source>Làm lông mi đậm và rõ hơn.</source>
      <translation type="vanished">Makes the eyelashes darker and more defined.</translation>
    </message>
    <message>
      <source>Làm lông mày đậm và rõ hơn.</source>
      <translation type="vanished">Makes the eyebrows darker and more defined.</translation>
    </message>
    <message>
      <source>Làm lại</source>
      <translation>Redo</translation>
    </message>
    <message>
      <source>Làm lại (⇧⌘Z)</source>
      <translation>Redo (⇧⌘Z)</translation>
    </message>
    <message>
      <source>Làm lại nét</source>
      <translation>Redo stroke</translation>
    </message>
    <message>
      <source>Làm màu da đều hơn, bớt chỗ đỏ, chỗ sạm.</source>
      <translation type="vanished">Evens out skin colour, reducing red and dark patches.</translation>
    </message>
    <message>
      <source>Làm màu mới sáng hơn (phải) hoặc tối hơn (trái).</source>
      <translation>Makes the new colour lighter (right) or darker (left).</translation>
    </message>
    <message>
      <source>Làm mát bớt một chút</source>
      <translation>Cool it down a little</translation>
    </message>
    <message>
      <source>Làm mắt sáng và rõ hơn một chút. Nên dùng nhẹ tay.</source>
      <translation>Makes the eyes a little brighter and clearer. Use lightly.</translation>
    </message>
    <message>
      <source>Làm mềm viền</source>
      <translation>Soften edge</translation>
    </message>
    <message>
      <source>Làm mềm đường viền quanh vùng được thay.</source>
      <translation type="vanished">Softens the edge around the replaced area.</translation>
    </message>
    <message>
      <source>Làm mịn hạt phim và nhiễu scan.</source>
      <translation>Smooth film grain and scan noise.</translation>
    </message>
    <message>
      <source>Làm mống mắt rõ nét và có chiều sâu hơn.</source>
      <translation type="vanished">Makes the irises crisper and deeper.</translation>
    </message>
    <message>
      <source>Làm mờ các đường nhăn mảnh (trán, đuôi mắt, rãnh cười) bằng cách đưa chúng về màu da xung quanh.</source>
      <translation>Softens fine lines (forehead, eye corners, smile lines) by bringing them to the colour of the skin around them.</translation>
    </message>
    <message>
      <source>Làm mờ mụn và vết thâm nhỏ trên da.</source>
      <translation type="vanished">Fades spots and small marks on the skin.</translation>
    </message>
    <message>
      <source>Làm mờ nếp nhăn trên khuôn mặt.</source>
      <translation type="vanished">Softens wrinkles on the face.</translation>
    </message>
    <message>
      <source>Làm mờ tàn nhang và đồi mồi.</source>
      <translation type="vanished">Fades freckles and age spots.</translation>
    </message>
    <message>
      <source>Làm mờ vết nám và da rám nắng không đều.</source>
      <translation type="vanished">Fades melasma and uneven sun tan.</translation>
    </message>
    <message>
      <source>Làm nét</source>
      <translation>Sharpening</translation>
    </message>
    <message>
      <source>Làm nét +30 (không cứu được ảnh rung nhiều)</source>
      <translation>Sharpening +30 (cannot rescue heavy shake)</translation>
    </message>
    <message>
      <source>Làm nét để ảnh sắc hơn, Giảm nhiễu để bớt hạt khi chụp ISO cao. Nên phóng 100% để xem kết quả.</source>
      <translation>Sharpening makes the photo crisper, Reduce noise removes grain from high-ISO shots. Zoom to 100% to judge the result.</translation>
    </message>
    <message>
      <source>Làm rõ hoặc làm mềm các chi tiết nhỏ như da, vải, lá cây.</source>
      <translation>Brings out or softens fine detail such as skin, fabric and leaves.</translation>
    </message>
    <message>
      <source>Làm rõ nét</source>
      <translation>Sharpen</translation>
    </message>
    <message>
      <source>Làm răng trắng hơn.</source>
      <translation type="vanished">Whitens the teeth.</translation>
    </message>
    <message>
      <source>Làm sáng góc tối do ống kính, tính trên khung ảnh gốc.</source>
      <translation>Brighten the lens's dark corners, computed on the uncropped frame.</translation>
    </message>
    <message>
      <source>Làm sáng quầng thâm dưới mắt.</source>
      <translation type="vanished">Lightens dark circles under the eyes.</translation>
    </message>
    <message>
      <source>Làm sáng riêng người %@, cả ảnh %@ (nền trắng không bị cháy)</source>
      <translation>Brighten the people %@, the whole photo %@ (a white background stays unblown)</translation>
    </message>
    <message>
      <source>Làm sáng vùng dưới mắt cho bớt mệt mỏi.</source>
      <translation>Lightens the area under the eyes for a less tired look.</translation>
    </message>
    <message>
      <source>Làm sạch</source>
      <translation>Cleaning</translation>
    </message>
    <message>
      <source>Làm sắc nét sau khi làm sạch.</source>
      <translation>Sharpen after cleaning.</translation>
    </message>
    <message>
      <source>Làm sợi tóc sáng bóng hơn.</source>
      <translation>Makes the hair shinier.</translation>
    </message>
    <message>
      <source>Làm tròng mắt rõ nét và tươi màu hơn một chút.</source>
      <translation>Makes the irises a little clearer and more colourful.</translation>
    </message>
    <message>
      <source>Làm tóc đen</source>
      <translation>Black hair</translation>
    </message>
    <message>
      <source>Làm tóc đen (che tóc bạc) hoặc nhuộm màu khác; máy tự tìm tóc quanh đầu mỗi người.</source>
      <translation>Darken hair (cover grey) or dye it another colour; the hair around each head is found automatically.</translation>
    </message>
    <message>
      <source>Làm tóc đen hơn, che tóc bạc.</source>
      <translation type="vanished">Darkens the hair and hides grey hairs.</translation>
    </message>
    <message>
      <source>Làm đôi mắt sáng và có hồn hơn.</source>
      <translation type="vanished">Makes the eyes brighter and livelier.</translation>
    </message>
    <message>
      <source>Làm đậm nhẹ hàng mi trên.</source>
      <translation>Slightly darkens the upper lashes.</translation>
    </message>
    <message>
      <source>Làm đậm và rõ sợi lông mày; da quanh đó giữ nguyên.</source>
      <translation>Darkens and defines the brows; the skin around them stays.</translation>
    </message>
    <message>
      <source>Làm đều các mảng da sẫm rộng (nám, cháy nắng) với vùng da xung quanh; chi tiết da giữ nguyên.</source>
      <translation>Evens wide dark patches (melasma, sunburn) with the skin around them; skin detail stays.</translation>
    </message>
    <message>
      <source>Làm đều các mảng đỏ, sạm trên da mặt mà vẫn giữ lỗ chân lông và nếp da.</source>
      <translation>Evens red and dark patches on the face while keeping pores and skin folds.</translation>
    </message>
    <message>
      <source>Làm ấm lên một chút</source>
      <translation>Warm it up a little</translation>
    </message>
    <message>
      <source>Lên thư mục chứa thư mục này</source>
      <translation>Up to the folder that holds this one</translation>
    </message>
    <message>
      <source>Lòng trắng mắt</source>
      <translation>Eye whites</translation>
    </message>
    <message>
      <source>Lòng trắng mắt, mống mắt, lông mày, lông mi, môi; mắt sáng, bớt quầng thâm, mắt to, nhìn thẳng vào máy ảnh, giảm lóa trên kính, trắng răng, đổi màu mắt, và mở mắt cho người lỡ nhắm (lấy từ tấm chụp liền kề).</source>
      <translation>Eye whites, irises, brows, lashes, lips; bright eyes, fewer dark circles, bigger eyes, looking into the camera, less glare on glasses, whiter teeth, eye colour, and open eyes for someone who blinked (taken from a neighbouring frame).</translation>
    </message>
    <message>
      <source>Lông mi</source>
      <translation>Lashes</translation>
    </message>
    <message>
      <source>Lông mày</source>
      <translation>Brows</translation>
    </message>
    <message>
      <source>Lùi về thư mục trước</source>
      <translation>Back to the previous folder</translation>
    </message>
    <message>
      <source>Lúc mở ảnh</source>
      <translation>As opened</translation>
    </message>
    <message>
      <source>Lưu</source>
      <translation>Save</translation>
    </message>
    <message>
      <source>Lưu bước này thành bản chụp nhanh</source>
      <translation>Save this step as a snapshot</translation>
    </message>
    <message>
      <source>Lưu bản chụp nhanh</source>
      <translation>Save Snapshot</translation>
    </message>
    <message>
      <source>Lưu chỉnh sửa của ảnh này thành preset (không gồm cắt khung) để áp cho ảnh khác</source>
      <translation>Save this photo’s edit as a preset (without the crop) to apply to other photos</translation>
    </message>
    <message>
      <source>Lưu các ô đã đánh dấu thành mẫu, dùng lại cho ảnh khác và khi nhập thẻ nhớ.</source>
      <translation>Save the ticked fields as a template, to reuse for other photos and when importing memory cards.</translation>
    </message>
    <message>
      <source>Lưu cả ảnh mẫu để khi áp cho nhiều ảnh, máy biết ảnh nào giống, ảnh nào cần chỉnh riêng.</source>
      <translation>The sample photo is saved too, so that when applying to many photos the program knows which are alike and which need their own fitting.</translation>
    </message>
    <message>
      <source>Lưu dự án</source>
      <translation>Save Project</translation>
    </message>
    <message>
      <source>Lưu dự án (gồm thư mục ảnh, chỉnh sửa và sao; ảnh gốc không bị chép hay đổi)</source>
      <translation>Save project (photo folder, edits and star ratings; original photos are never copied or changed)</translation>
    </message>
    <message>
      <source>Lưu dự án / lưu thành</source>
      <translation>Save project / save as</translation>
    </message>
    <message>
      <source>Lưu dự án thành…</source>
      <translation>Save Project As…</translation>
    </message>
    <message>
      <source>Lưu kết quả này và yêu cầu vừa gửi cho AI thành preset, để áp cho các ảnh khác</source>
      <translation>Save this result and the request just sent to the AI as a preset, to apply to other photos</translation>
    </message>
    <message>
      <source>Lưu lại với cùng tên sẽ cập nhật mẫu cũ.</source>
      <translation>Saving under the same name updates the old template.</translation>
    </message>
    <message>
      <source>Lưu mẫu</source>
      <translation>Save Template</translation>
    </message>
    <message>
      <source>Lưu mẫu thông tin</source>
      <translation>Save Metadata Template</translation>
    </message>
    <message>
      <source>Lưu preset</source>
      <translation>Save preset</translation>
    </message>
    <message>
      <source>Lưu preset cho nhóm %lld</source>
      <translation>Save a preset for group %lld</translation>
    </message>
    <message>
      <source>Lưu preset với tên trên.</source>
      <translation>Save the preset under the name above.</translation>
    </message>
    <message>
      <source>Lưu preset đã chỉnh cho nhóm này thành preset mới, dùng cho ảnh chụp tương tự lần sau.</source>
      <translation>Save the preset refitted for this group as a new preset, for similar shots next time.</translation>
    </message>
    <message>
      <source>Lưu preset…</source>
      <translation>Save preset…</translation>
    </message>
    <message>
      <source>Lưu thay đổi của dự án “</source>
      <translation>Save changes to the project “</translation>
    </message>
    <message>
      <source>Lưu thành preset…</source>
      <translation>Save as Preset…</translation>
    </message>
    <message>
      <source>Lưu thông tin hiện tại thành mẫu…</source>
      <translation>Save Current Metadata as Template…</translation>
    </message>
    <message>
      <source>Lưu trữ (cỡ gốc)</source>
      <translation>Archive (full size)</translation>
    </message>
    <message>
      <source>Lưu tên các nhãn màu.</source>
      <translation>Save the label names.</translation>
    </message>
    <message>
      <source>Lưu vào</source>
      <translation>Save to</translation>
    </message>
    <message>
      <source>Lưu ý khi dùng</source>
      <translation>Instructions</translation>
    </message>
    <message>
      <source>Lưu ảnh đã chỉnh</source>
      <translation>Save edited photo</translation>
    </message>
    <message>
      <source>Lưới bố cục</source>
      <translation>Composition Guide</translation>
    </message>
    <message>
      <source>Lưới ảnh  (G)</source>
      <translation>Photo Grid  (G)</translation>
    </message>
    <message>
      <source>Lưới ảnh (thư viện)</source>
      <translation>Photo grid (library)</translation>
    </message>
    <message>
      <source>Lấp liền mạch cả vật lớn như quạt, chân đèn, người đi ngang. Chạy ngay trên máy, không gửi ảnh đi đâu.</source>
      <translation>Fills even large objects such as fans, light stands and passers-by seamlessly. Runs right on this computer; no photo is sent anywhere.</translation>
    </message>
    <message>
      <source>Lấy lại màu phai: đen ra đen, trắng ra trắng, từng kênh màu.</source>
      <translation>Recover faded colour: black to black, white to white, channel by channel.</translation>
    </message>
    <message>
      <source>Lấy lại màu đã phai của ảnh in cũ.</source>
      <translation>Brings back the faded colours of an old print.</translation>
    </message>
    <message>
      <source>Lấy màu từ ảnh: bấm nút rồi bấm vào chỗ có màu muốn dùng (ví dụ áo lễ của người bên cạnh).</source>
      <translation>Take the colour from the photo: press the button, then click where the colour you want is (for example the vestment of the person next to it).</translation>
    </message>
    <message>
      <source>Lấy mắt từ %@</source>
      <translation>Eyes from %@</translation>
    </message>
    <message>
      <source>Lấy mắt từ ảnh khác…</source>
      <translation>Take eyes from another photo…</translation>
    </message>
    <message>
      <source>Lấy mọi vật nổi bật</source>
      <translation>Take every salient thing</translation>
    </message>
    <message>
      <source>Lấy từ</source>
      <translation>From</translation>
    </message>
    <message>
      <source>Lần sau áp cho ảnh chụp giống nhóm này, preset được dùng y nguyên.</source>
      <translation>Next time, on photos shot like this group, the preset is used unchanged.</translation>
    </message>
    <message>
      <source>Lật chủ thể theo chiều ngang (như soi gương) trên nền mới.</source>
      <translation>Mirror the subject horizontally on the new background.</translation>
    </message>
    <message>
      <source>Lật gương ngang</source>
      <translation>Mirror horizontally</translation>
    </message>
    <message>
      <source>Lật ngang</source>
      <translation>Flip horizontal</translation>
    </message>
    <message>
      <source>Lịch sử</source>
      <translation>History</translation>
    </message>
    <message>
      <source>Lịch sử &amp; bản chụp nhanh</source>
      <translation>History &amp; Snapshots</translation>
    </message>
    <message>
      <source>Lịch sử chỉnh sửa</source>
      <translation>Edit history</translation>
    </message>
    <message>
      <source>Lịch sử chỉnh sửa, bản chụp nhanh, thông tin ảnh (IPTC)</source>
      <translation>Edit history, snapshots, photo information (IPTC)</translation>
    </message>
    <message>
      <source>Lọc theo cờ: P đánh cờ chọn, X loại, U bỏ cờ.</source>
      <translation>Filter by flag: P picks, X rejects, U unflags.</translation>
    </message>
    <message>
      <source>Lọc theo loại tệp: RAW, JPEG, hay TIFF/PNG/HEIC.</source>
      <translation>Filter by file type: RAW, JPEG or TIFF/PNG/HEIC.</translation>
    </message>
    <message>
      <source>Lọc theo số sao (phím 1–5 để chấm sao).</source>
      <translation>Filter by stars (keys 1–5 rate photos).</translation>
    </message>
    <message>
      <source>Lọc từ khóa…</source>
      <translation>Filter keywords…</translation>
    </message>
    <message>
      <source>Lọc xong: %@ trong %@, %@.</source>
      <translation>Culling done: %@ in %@, %@.</translation>
    </message>
    <message>
      <source>Lọc xong: %lld ảnh tốt nhất trong %lld loạt, %lld ảnh có lỗi.</source>
      <translation type="vanished">Culling done: %lld best photos in %lld bursts, %lld photos with faults.</translation>
    </message>
    <message>
      <source>Lọc ảnh</source>
      <translation>Cull</translation>
    </message>
    <message>
      <source>Lọc ảnh tự động %lld ảnh</source>
      <translation type="vanished">Automatic culling of %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Lọc ảnh tự động %n ảnh</source>
      <translation>
        <numerusform>Automatic culling of %n photo</numerusform>
        <numerusform>Automatic culling of %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Lọc ảnh tự động: nhắm mắt, mờ nét, sai sáng, tấm đẹp nhất mỗi loạt; tìm ảnh có một người. Chạy trên máy này.</source>
      <translation>Automatic culling: closed eyes, blur, bad exposure, the best shot of each burst; find the photos of one person. Runs on this computer.</translation>
    </message>
    <message>
      <source>Lớp chỉnh cục bộ</source>
      <translation>Local adjustment layers</translation>
    </message>
    <message>
      <source>Lục</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Miệng rộng hơn (phải) hoặc hẹp hơn (trái).</source>
      <translation>A wider mouth (right) or a narrower one (left).</translation>
    </message>
    <message>
      <source>Muốn chỉnh gì? Ví dụ: da sáng hơn, trời xanh hơn, giữ ánh nến ấm…</source>
      <translation>What should change? For example: brighter skin, bluer sky, keep the warm candlelight…</translation>
    </message>
    <message>
      <source>Màn hình nền</source>
      <translation>Desktop</translation>
    </message>
    <message>
      <source>Màu</source>
      <translation>Colour</translation>
    </message>
    <message>
      <source>Màu Apple (trung tính)</source>
      <translation type="vanished">Apple colour (neutral)</translation>
    </message>
    <message>
      <source>Màu chủ đạo</source>
      <translation>Dominant colours</translation>
    </message>
    <message>
      <source>Màu da</source>
      <translation>Skin colour</translation>
    </message>
    <message>
      <source>Màu da tự nhiên.</source>
      <translation>Natural skin colour.</translation>
    </message>
    <message>
      <source>Màu da đậm tươi hơn (phải) hoặc nhạt bớt (trái).</source>
      <translation>Richer skin colour (right) or paler (left).</translation>
    </message>
    <message>
      <source>Màu dịu, đen hơi bạc, có hạt; hoài cổ</source>
      <translation>Muted colours, silvery blacks, grain; nostalgic</translation>
    </message>
    <message>
      <source>Màu gốc</source>
      <translation>Profile</translation>
    </message>
    <message>
      <source>Màu hơi nhạt.</source>
      <translation>Colours are slightly pale.</translation>
    </message>
    <message>
      <source>Màu máy ảnh</source>
      <translation>Camera colour</translation>
    </message>
    <message>
      <source>Màu máy ảnh: giống ảnh máy chụp ra (Canon Picture Style). Màu trung tính: nhạt hơn, như bộ giải mã RAW cho ra.</source>
      <translation>Camera colour: like the camera's own JPEG (Canon Picture Style). Neutral colour: paler, as the RAW decoder renders it.</translation>
    </message>
    <message>
      <source>Màu mắt</source>
      <translation>Eye colour</translation>
    </message>
    <message>
      <source>Màu mới của áo tươi hơn (phải) hoặc nhạt hơn (trái, hết mức là trắng, xám, đen).</source>
      <translation>A more vivid new colour for the garment (right) or a paler one (left; all the way gives white, grey or black).</translation>
    </message>
    <message>
      <source>Màu nền</source>
      <translation>Background colour</translation>
    </message>
    <message>
      <source>Màu rất nhạt, ảnh trông xỉn.</source>
      <translation>Colours are very pale; the photo looks dull.</translation>
    </message>
    <message>
      <source>Màu trung tính</source>
      <translation>Neutral colour</translation>
    </message>
    <message>
      <source>Màu trắng gần chuẩn, không ám màu rõ.</source>
      <translation>Whites are close to neutral, no clear colour cast.</translation>
    </message>
    <message>
      <source>Màu tươi vừa phải.</source>
      <translation>Colours are pleasantly vivid.</translation>
    </message>
    <message>
      <source>Màu tươi, đậm, có chiều sâu; hợp ảnh ngoài trời, lễ hội</source>
      <translation>Fresh, rich colours with depth; suits outdoor shots and festivals</translation>
    </message>
    <message>
      <source>Màu và tương phản</source>
      <translation>Colour and contrast</translation>
    </message>
    <message>
      <source>Màu vùng sáng</source>
      <translation>Highlight colour</translation>
    </message>
    <message>
      <source>Màu vùng tối</source>
      <translation>Shadow colour</translation>
    </message>
    <message>
      <source>Màu đã rất đậm, không nên tăng thêm.</source>
      <translation>Colours are already very strong; don't add more.</translation>
    </message>
    <message>
      <source>Máy AI nội bộ</source>
      <translation>Local AI machine</translation>
    </message>
    <message>
      <source>Máy AI trả lời không đúng dạng: %@</source>
      <translation>The AI machine's reply is not in the right form: %@</translation>
    </message>
    <message>
      <source>Máy chưa kết nối Wi-Fi hoặc mạng nội bộ nên chưa chia sẻ được.</source>
      <translation>This computer isn’t connected to Wi-Fi or a local network, so sharing isn’t possible yet.</translation>
    </message>
    <message>
      <source>Máy chụp mỗi tấm ra cả RAW và JPG. Bật để chỉ hiện bản RAW.</source>
      <translation>The camera saved each shot as both RAW and JPG. Turn on to show only the RAW.</translation>
    </message>
    <message>
      <source>Máy chủ AI báo lỗi %lld: %@</source>
      <translation>The AI server reported error %lld: %@</translation>
    </message>
    <message>
      <source>Máy chủ AI nhìn ảnh trong mạng nội bộ (chuẩn OpenAI, ví dụ vLLM). Ảnh không ra khỏi mạng nội bộ; máy dùng chung nên gửi lần lượt từng yêu cầu.</source>
      <translation>A vision AI server on the local network (OpenAI-compatible, for example vLLM). Photos stay inside the local network; the machine is shared, so requests are sent one at a time.</translation>
    </message>
    <message>
      <source>Máy chủ cập nhật chuyển tới một địa chỉ không an toàn nên đã dừng lại.</source>
      <translation>The update server redirected to an unsafe address, so the update stopped.</translation>
    </message>
    <message>
      <source>Máy chủ cập nhật trả về danh sách không hợp lệ.</source>
      <translation>The update server returned an invalid update list.</translation>
    </message>
    <message>
      <source>Máy này ít RAM hơn mức khuyên dùng; có thể chạy chậm</source>
      <translation>This computer has less RAM than recommended; it may run slowly</translation>
    </message>
    <message>
      <source>Máy này: %lld GB RAM</source>
      <translation>This computer: %lld GB RAM</translation>
    </message>
    <message>
      <source>Máy tự nhận vùng trời xanh, sáng ở phía trên ảnh.</source>
      <translation>The blue, bright sky in the upper part of the photo is found automatically.</translation>
    </message>
    <message>
      <source>Máy tự tách người trong ảnh (kể cả ảnh đông người). Chỉnh ở đây chỉ tác động lên người.</source>
      <translation>People in the photo are separated automatically (crowds included). Adjustments here affect only the people.</translation>
    </message>
    <message>
      <source>Máy đo từng ảnh: tốc độ, khẩu độ, ISO, đèn flash, độ sáng, màu ánh sáng, trong nhà hay ngoài trời. Ảnh cùng thông số với ảnh chuẩn dùng chung preset; ảnh khác thông số được gom thành nhóm theo cách chụp, mỗi nhóm được chỉnh lại preset một lần (giữ màu preset, cân lại sáng tối và cân bằng trắng) rồi dùng chung trong nhóm.</source>
      <translation>Each photo is measured: shutter speed, aperture, ISO, flash, brightness, light colour, indoors or outdoors. Photos shot like the base shot share the preset; differently shot photos are grouped by how they were shot, and each group gets the preset refitted once (the preset's colour kept, brightness and white balance rebalanced), shared within the group.</translation>
    </message>
    <message>
      <source>Máy ảnh</source>
      <translation>Camera</translation>
    </message>
    <message>
      <source>Máy ảnh này không cho bấm máy từ xa qua USB; hãy bấm trên máy</source>
      <translation>This camera does not allow remote shooting over USB; press the shutter on the camera</translation>
    </message>
    <message>
      <source>Máy ảnh qua USB</source>
      <translation>Camera over USB</translation>
    </message>
    <message>
      <source>Máy ảnh đã ngắt. Cắm lại cáp để tiếp tục.</source>
      <translation>The camera was disconnected. Plug the cable in again to continue.</translation>
    </message>
    <message>
      <source>Mã công việc</source>
      <translation>Job ID</translation>
    </message>
    <message>
      <source>Méo ống kính</source>
      <translation>Distortion</translation>
    </message>
    <message>
      <source>Mô hình</source>
      <translation>Model</translation>
    </message>
    <message>
      <source>Mô hình Qwen (Apache 2.0) chạy hoàn toàn trên máy: ảnh không ra khỏi máy, không cần mạng, không tốn phí. Tải một lần, dùng mãi.</source>
      <translation>Qwen models (Apache 2.0) run entirely on this computer: photos never leave it, no network, no fees. Download once, use forever.</translation>
    </message>
    <message>
      <source>Mô hình đã có trên máy, dùng được không cần mạng</source>
      <translation>The model is on this computer and works without a network</translation>
    </message>
    <message>
      <source>Môi</source>
      <translation>Lips</translation>
    </message>
    <message>
      <source>Môi tươi hồng hơn (phải) hoặc nhạt hơn (trái).</source>
      <translation>Rosier lips (right) or paler ones (left).</translation>
    </message>
    <message>
      <source>Mũi dài hơn (phải) hoặc ngắn hơn (trái).</source>
      <translation>A longer nose (right) or a shorter one (left).</translation>
    </message>
    <message>
      <source>Mảnh %lld</source>
      <translation>Garment %lld</translation>
    </message>
    <message>
      <source>Mẫu thông tin</source>
      <translation>Metadata Templates</translation>
    </message>
    <message>
      <source>Mẫu tên</source>
      <translation>Name template</translation>
    </message>
    <message>
      <source>Mắt to</source>
      <translation>Larger eyes</translation>
    </message>
    <message>
      <source>Mắt, lông mày</source>
      <translation>Eyes, eyebrows</translation>
    </message>
    <message>
      <source>Mắt, môi &amp; răng</source>
      <translation>Eyes, lips &amp; teeth</translation>
    </message>
    <message>
      <source>Mặc định</source>
      <translation>Defaults</translation>
    </message>
    <message>
      <source>Mặt có nhãn “nhắm” là mặt máy thấy đang nhắm mắt. Bấm một mặt để chọn ảnh lấy mắt riêng, dịch mắt hoặc giữ nguyên.</source>
      <translation>Faces marked “closed” look like they have their eyes closed. Click a face to choose its own donor photo, move the eyes or keep them.</translation>
    </message>
    <message>
      <source>Mặt thon</source>
      <translation>Slimmer face</translation>
    </message>
    <message>
      <source>Mặt đã chọn: mắt mở</source>
      <translation>Chosen face: eyes open</translation>
    </message>
    <message>
      <source>Mặt đã chọn: đang nhắm mắt</source>
      <translation>Chosen face: eyes closed</translation>
    </message>
    <message>
      <source>Mềm viền</source>
      <translation>Feather</translation>
    </message>
    <message>
      <source>Mềm, nhạt, nhẹ nhàng; hợp chân dung, thiếu nhi</source>
      <translation>Soft, pale and gentle; suits portraits and children</translation>
    </message>
    <message>
      <source>Mịn da</source>
      <translation>Smooth skin</translation>
    </message>
    <message>
      <source>Mịn da, tàn nhang, nám, màu da áp cho mọi chỗ có màu da trên người, không chỉ khuôn mặt.</source>
      <translation>Smoothing, freckles, melasma and skin colour apply wherever skin shows on people, not only the face.</translation>
    </message>
    <message>
      <source>Mịn da, đều màu, xóa mụn, nếp nhăn, tàn nhang, đồi mồi, nám. Máy tự tìm da mặt (và da tay, cổ nếu bật), chừa mắt, môi, gọng kính, tóc. Bấm Chân dung tự động để có mức vừa phải.</source>
      <translation>Smooth skin, even tone, remove spots, wrinkles, freckles, age spots, melasma. Facial skin (and hands and neck when on) is found automatically, leaving eyes, lips, glasses and hair. Click Auto Portrait for moderate settings.</translation>
    </message>
    <message>
      <source>Mọi cờ</source>
      <translation>All flags</translation>
    </message>
    <message>
      <source>Mọi loại tệp</source>
      <translation>All file types</translation>
    </message>
    <message>
      <source>Mọi người</source>
      <translation>Everyone</translation>
    </message>
    <message>
      <source>Mọi nhãn</source>
      <translation>All Labels</translation>
    </message>
    <message>
      <source>Mọi số sao</source>
      <translation>Any rating</translation>
    </message>
    <message>
      <source>Mọi thứ trừ người: tường, trời, cảnh vật.</source>
      <translation>Everything except the people: walls, sky, scenery.</translation>
    </message>
    <message>
      <source>Mọi vật nổi bật</source>
      <translation>All salient subjects</translation>
    </message>
    <message>
      <source>Mọi ảnh</source>
      <translation>All photos</translation>
    </message>
    <message>
      <source>Mống mắt rõ</source>
      <translation>Iris clarity</translation>
    </message>
    <message>
      <source>Mỗi chấm cọ chỉ tô lên màu giống chỗ tâm cọ: tô trời sát mái nhà, cây, người thì không lem sang. Tâm cọ nên đặt trên phần cần chỉnh.</source>
      <translation>Each brush dab covers only colours like the one under the brush centre, so painting the sky right up to roofs, trees and people does not bleed onto them. Keep the brush centre on the part to adjust.</translation>
    </message>
    <message>
      <source>Mỗi chấm cọ chỉ tô lên màu giống chỗ tâm cọ: tô trời sát mái nhà, cây, người thì không lem sang. Tắt đi nếu vùng cần chỉnh có nhiều màu khác nhau.</source>
      <translation>Each brush dab covers only colours like the one under its centre: paint the sky right up to roofs, trees and people without spilling over. Turn it off when the region has many different colours.</translation>
    </message>
    <message>
      <source>Mỗi công thức đang bật cho ra một bản của mỗi ảnh, trong thư mục con riêng. Ảnh gốc không bị đổi.</source>
      <translation>Every enabled recipe makes one copy of each photo, in its own subfolder. The originals are not changed.</translation>
    </message>
    <message>
      <source>Mỗi ngày chụp một thư mục (ngày + tên sự kiện)</source>
      <translation>One folder per shooting day (date + event name)</translation>
    </message>
    <message>
      <source>Mỗi ảnh được đo và chỉnh riêng theo máy chụp, cảnh, ánh sáng, khuôn mặt, màu sắc; ảnh chụp cùng lúc được giữ đồng bộ; xong máy tự kiểm tra lại từng ảnh. Ảnh gốc không bị đổi.</source>
      <translation>Each photo is measured and edited on its own by camera, scene, light, faces and colour; photos shot together are kept in step; afterwards every photo is checked again. Originals are not changed.</translation>
    </message>
    <message>
      <source>Một bấm: mịn da, bớt nếp nhăn, đốm, bóng dầu, quầng thâm, mắt sáng, răng trắng, mức vừa phải (nhẹ hơn với ảnh đông người). Chỉnh tiếp từng thanh bên dưới. Phím ⌥⌘P.</source>
      <translation>One click: smoother skin, fewer wrinkles, spots, shine and dark circles, brighter eyes, whiter teeth, at moderate levels (lighter in group photos). Then refine each slider below. Key ⌥⌘P.</translation>
    </message>
    <message>
      <source>Một kiểu cho tất cả</source>
      <translation>One style for all</translation>
    </message>
    <message>
      <source>Một kiểu cho tất cả (nhanh)</source>
      <translation>One style for all (fast)</translation>
    </message>
    <message>
      <source>Một màu</source>
      <translation>Solid colour</translation>
    </message>
    <message>
      <source>Một tệp PDF gồm trang bìa và các ảnh đang chọn (12 ảnh mỗi trang) kèm tên và số sao, để gửi duyệt</source>
      <translation>A PDF file with a cover page and the selected photos (12 per page) with their names and stars, to send for approval</translation>
    </message>
    <message>
      <source>Mở</source>
      <translation>Open</translation>
    </message>
    <message>
      <source>Mở %lld ảnh</source>
      <translation type="vanished">Open %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Mở %n ảnh</source>
      <translation>
        <numerusform>Open %n photo</numerusform>
        <numerusform>Open %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Mở Thông tin ảnh (từ khóa)</source>
      <translation>Open photo info (keywords)</translation>
    </message>
    <message>
      <source>Mở các thư mục vừa chép vào trong trình quản lý tệp.</source>
      <translation>Show the folders just copied into in the file manager.</translation>
    </message>
    <message>
      <source>Mở cửa sổ, với thư mục ảnh đó (hoặc thư mục chứa ảnh đó) nếu có.</source>
      <translation>Opens the window, with that photo folder (or the folder holding that photo) when given.</translation>
    </message>
    <message>
      <source>Mở dự án (⇧⌘O)</source>
      <translation>Open project (⇧⌘O)</translation>
    </message>
    <message>
      <source>Mở dự án đã lưu…</source>
      <translation>Open Saved Project…</translation>
    </message>
    <message>
      <source>Mở dự án…</source>
      <translation>Open Project…</translation>
    </message>
    <message>
      <source>Mở lại dự án Quillframe (.qfproj) đã lưu, gồm ảnh và các chỉnh sửa</source>
      <translation>Reopen a saved Quillframe project (.qfproj) with its photos and edits</translation>
    </message>
    <message>
      <source>Mở mắt</source>
      <translation>Open eyes</translation>
    </message>
    <message>
      <source>Mở mọi ảnh trong thư mục này vào Quillframe (bấm đúp vào thư mục cũng được).</source>
      <translation>Open every photo in this folder in Quillframe (double-clicking the folder works too).</translation>
    </message>
    <message>
      <source>Mở nơi chụp (theo GPS trong ảnh) bằng ứng dụng Bản đồ.</source>
      <translation>Open where the photo was taken (from its GPS) in the maps application.</translation>
    </message>
    <message>
      <source>Mở rộng (phải) hoặc thu hẹp (trái) vùng vải đã chọn ở mép.</source>
      <translation>Widens (right) or narrows (left) the chosen cloth at its edge.</translation>
    </message>
    <message>
      <source>Mở thư mục mô hình</source>
      <translation>Open the models folder</translation>
    </message>
    <message>
      <source>Mở thư mục vào Quillframe</source>
      <translation>Open folder in Quillframe</translation>
    </message>
    <message>
      <source>Mở thư mục đầu tiên vừa chép vào, gán thông tin và preset đã chọn.</source>
      <translation>Open the first folder copied into and apply the chosen info and preset.</translation>
    </message>
    <message>
      <source>Mở thư mục để xem bên trong</source>
      <translation>Unfold the folder to see inside</translation>
    </message>
    <message>
      <source>Mở thử</source>
      <translation>Open Preview</translation>
    </message>
    <message>
      <source>Mở tất cả nhóm</source>
      <translation>Open all groups</translation>
    </message>
    <message>
      <source>Mở ảnh</source>
      <translation>Open photo</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc cả thư mục ảnh (⌘O)</source>
      <translation>Open a photo or a whole folder of photos (⌘O)</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc thư mục / mở dự án</source>
      <translation>Open photos or folder / open project</translation>
    </message>
    <message>
      <source>Mở ảnh hoặc thư mục…</source>
      <translation>Open Photos or Folder…</translation>
    </message>
    <message>
      <source>Mở ảnh này (và thư mục chứa nó) vào Quillframe</source>
      <translation>Open this photo (and its folder) in Quillframe</translation>
    </message>
    <message>
      <source>Mở ảnh vừa nhập</source>
      <translation>Open Imported Photos</translation>
    </message>
    <message>
      <source>Mục của dự án này trong phiên trước bị hỏng.</source>
      <translation>This project’s entry in the last session is damaged.</translation>
    </message>
    <message>
      <source>Mục này đã được chỉnh</source>
      <translation>This section has been edited</translation>
    </message>
    <message>
      <source>Mức giữ lại vân da, lỗ chân lông khi làm mịn; cao thì da thật hơn.</source>
      <translation>How much skin texture and pores stay when smoothing; higher looks more real.</translation>
    </message>
    <message>
      <source>Mức hòa đôi mắt lấy từ tấm khác vào ảnh này.</source>
      <translation type="vanished">How strongly the eyes taken from another frame blend in.</translation>
    </message>
    <message>
      <source>Mức hòa đôi mắt lấy từ ảnh khác vào ảnh này.</source>
      <translation>How strongly the eyes from the other photo blend into this one.</translation>
    </message>
    <message>
      <source>Mức khác màu vẫn tính là cùng mảnh vải. Tăng nếu chọn thiếu (nếp gấp, bóng), giảm nếu lan sang chỗ khác.</source>
      <translation>How different a colour may be and still count as the same cloth. Raise it if parts are missed (folds, shadows), lower it if it spreads elsewhere.</translation>
    </message>
    <message>
      <source>Mức phong cách</source>
      <translation>Style strength</translation>
    </message>
    <message>
      <source>Mức phóng. Chụm/mở hai ngón trên touchpad để phóng, kéo hai ngón để di chuyển; bấm đúp để chuyển vừa khung ↔ 100%.</source>
      <translation>Zoom level. Pinch on the touchpad to zoom, drag with two fingers to move; double-click to switch fit ↔ 100%.</translation>
    </message>
    <message>
      <source>Mức áp phong cách đã chọn: 100 là đủ, thấp hơn cho nhẹ đi.</source>
      <translation>How strongly the chosen style applies: 100 is full, lower is lighter.</translation>
    </message>
    <message>
      <source>Mức đổi</source>
      <translation>Amount</translation>
    </message>
    <message>
      <source>Mức đổi môi sang màu đã chọn.</source>
      <translation type="vanished">How far the lips take the chosen colour.</translation>
    </message>
    <message>
      <source>Mức đổi mống mắt sang màu đã chọn.</source>
      <translation type="vanished">How far the irises take the chosen colour.</translation>
    </message>
    <message>
      <source>Mức đổi sang màu mới; 100 là đổi hẳn.</source>
      <translation>How far to change to the new colour; 100 changes it completely.</translation>
    </message>
    <message>
      <source>Mức đổi tóc sang màu đã chọn.</source>
      <translation type="vanished">How far the hair takes the chosen colour.</translation>
    </message>
    <message>
      <source>Ngang</source>
      <translation>Horizontal</translation>
    </message>
    <message>
      <source>Nguồn</source>
      <translation>Source</translation>
    </message>
    <message>
      <source>Nguồn ảnh</source>
      <translation>Source</translation>
    </message>
    <message>
      <source>Ngày chụp (lưu trữ)</source>
      <translation>Date taken (archival)</translation>
    </message>
    <message>
      <source>Ngày chụp 2026-10-29</source>
      <translation>Capture date 2026-10-29</translation>
    </message>
    <message>
      <source>Ngôn ngữ / Language</source>
      <translation>Ngôn ngữ / Language</translation>
    </message>
    <message>
      <source>Ngôn ngữ giao diện: %@ (đổi trong menu Ngôn ngữ / Language của cửa sổ).</source>
      <translation>Interface language: %@ (change it in the window’s Ngôn ngữ / Language menu).</translation>
    </message>
    <message>
      <source>Người</source>
      <translation>People</translation>
    </message>
    <message>
      <source>Người nào nhắm mắt sẽ được lấy đôi mắt mở từ tấm chụp liền trước hoặc liền sau (cùng loạt, cùng khung hình), tự khớp vị trí và màu da.</source>
      <translation>Anyone with closed eyes gets open eyes from the shot just before or after (same burst, same framing), matched in place and skin colour.</translation>
    </message>
    <message>
      <source>Người · phơi sáng</source>
      <translation>People · exposure</translation>
    </message>
    <message>
      <source>Người · tương phản</source>
      <translation>People · contrast</translation>
    </message>
    <message>
      <source>Người được chỉnh</source>
      <translation>People being edited</translation>
    </message>
    <message>
      <source>Người được chọn</source>
      <translation>Selected people</translation>
    </message>
    <message>
      <source>Người. Bấm để giữ hoặc bỏ khỏi ảnh tách.</source>
      <translation>Person. Click to keep it in or drop it from the cut-out.</translation>
    </message>
    <message>
      <source>Người. Bấm để giữ hoặc bỏ; chuột phải để giữ nguyên cả vật dính theo người.</source>
      <translation>Person. Click to keep or drop; right-click to keep the things attached to the person too.</translation>
    </message>
    <message>
      <source>Ngừng tô. Vùng vẫn được giữ; giờ gõ yêu cầu bên dưới để AI chỉnh trong vùng.</source>
      <translation>Stop painting. The region is kept; now type a request below for the AI to edit inside it.</translation>
    </message>
    <message>
      <source>Nhiều giá trị khác nhau</source>
      <translation>Multiple values</translation>
    </message>
    <message>
      <source>Nhiều giá trị khác nhau — gõ để thay cho tất cả</source>
      <translation>Multiple values — type to replace them all</translation>
    </message>
    <message>
      <source>Nhiễu hạt</source>
      <translation>Noise</translation>
    </message>
    <message>
      <source>Nhiệt độ màu</source>
      <translation>Temperature</translation>
    </message>
    <message>
      <source>Nhuộm tóc sang màu chọn ở thanh Màu.</source>
      <translation>Dyes the hair the colour chosen on the Colour slider.</translation>
    </message>
    <message>
      <source>Nhuộm đen tóc, che cả tóc bạc.</source>
      <translation>Dyes the hair black, grey hair included.</translation>
    </message>
    <message>
      <source>Nhân bản</source>
      <translation>Duplicate</translation>
    </message>
    <message>
      <source>Nhãn</source>
      <translation>Labels</translation>
    </message>
    <message>
      <source>Nhãn màu</source>
      <translation>Colour label</translation>
    </message>
    <message>
      <source>Nhãn màu: </source>
      <translation>Colour label: </translation>
    </message>
    <message>
      <source>Nhãn đỏ, vàng, xanh lá, xanh dương</source>
      <translation>Red, yellow, green, blue label</translation>
    </message>
    <message>
      <source>Nhìn camera</source>
      <translation>Eye contact</translation>
    </message>
    <message>
      <source>Nhóm %lld · %lld ảnh</source>
      <translation type="vanished">Group %lld · %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Nhóm %lld · %n ảnh</source>
      <translation>
        <numerusform>Group %lld · %n photo</numerusform>
        <numerusform>Group %lld · %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Nhóm chuẩn · %lld ảnh</source>
      <translation type="vanished">Base group · %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Nhóm chuẩn · %n ảnh</source>
      <translation>
        <numerusform>Base group · %n photo</numerusform>
        <numerusform>Base group · %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Nhóm mới cho “%@”</source>
      <translation>New group for “%@”</translation>
    </message>
    <message>
      <source>Nhóm mới…</source>
      <translation>New group…</translation>
    </message>
    <message>
      <source>Như lúc chụp</source>
      <translation>As shot</translation>
    </message>
    <message>
      <source>Như ảnh gốc</source>
      <translation>Original</translation>
    </message>
    <message>
      <source>Nhận ra ảnh nâu sepia: giữ tông nâu, bỏ ố.</source>
      <translation>Sepia photo detected: brown tone kept, stains removed.</translation>
    </message>
    <message>
      <source>Nhận ra ảnh đen trắng: đưa về xám trung tính.</source>
      <translation>Black-and-white photo detected: brought to neutral grey.</translation>
    </message>
    <message>
      <source>Nhập %lld ảnh</source>
      <translation type="vanished">Import %lld Photos</translation>
    </message>
    <message numerus="yes">
      <source>Nhập %n ảnh</source>
      <translation>
        <numerusform>Import %n Photo</numerusform>
        <numerusform>Import %n Photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Nhập preset Lightroom (.xmp, .lrtemplate) hoặc cả thư mục preset. Khi áp, máy giữ màu của preset và tự cân sáng tối, cân bằng trắng cho từng ảnh.</source>
      <translation>Import Lightroom presets (.xmp, .lrtemplate) or a whole preset folder. When applying, the preset’s colour is kept and light and white balance are fitted to each photo.</translation>
    </message>
    <message>
      <source>Nhập thẻ nhớ</source>
      <translation>Import Card</translation>
    </message>
    <message>
      <source>Nhập từ </source>
      <translation>Imported from </translation>
    </message>
    <message>
      <source>Nhập từ thư mục…</source>
      <translation>Import from a folder…</translation>
    </message>
    <message>
      <source>Nhập ảnh từ thẻ nhớ</source>
      <translation>Import photos from a memory card</translation>
    </message>
    <message>
      <source>Nhập ảnh từ thẻ nhớ…</source>
      <translation>Import from Memory Card…</translation>
    </message>
    <message>
      <source>Nhỏ: chỉ bụi li ti. Lớn: cả đốm to và vết xước rộng.</source>
      <translation>Small: only tiny dust. Large: big spots and wide scratches too.</translation>
    </message>
    <message>
      <source>Nám, rám nắng</source>
      <translation>Melasma, tan</translation>
    </message>
    <message>
      <source>Nâu sepia</source>
      <translation>Sepia</translation>
    </message>
    <message>
      <source>Nét cọ</source>
      <translation>Brush strokes</translation>
    </message>
    <message>
      <source>Nên sáng thêm để khuôn mặt rõ hơn.</source>
      <translation>Brighten it so the faces read better.</translation>
    </message>
    <message>
      <source>Nên xem lại: </source>
      <translation>Worth another look: </translation>
    </message>
    <message>
      <source>Nên xem lại: còn </source>
      <translation>Worth a review: still </translation>
    </message>
    <message>
      <source>Năm chụp</source>
      <translation>Capture year</translation>
    </message>
    <message>
      <source>Nơi chụp</source>
      <translation>Location</translation>
    </message>
    <message>
      <source>Nơi chụp và thời gian</source>
      <translation>Location and date</translation>
    </message>
    <message>
      <source>Nắn méo thùng (kéo phải) hoặc méo gối (kéo trái).</source>
      <translation>Straighten barrel distortion (drag right) or pincushion distortion (drag left).</translation>
    </message>
    <message>
      <source>Nắn nhẹ khuôn mặt theo các điểm mặt máy nhận ra: mặt thon, cằm, trán, mũi, miệng, khoảng cách hai mắt.</source>
      <translation>Gently reshape the face along the detected landmarks: slimmer face, chin, forehead, nose, mouth, eye distance.</translation>
    </message>
    <message>
      <source>Nắn nhẹ theo dáng người máy nhận ra; khi áo lễ che khớp tay, chân, máy ước theo khuôn mặt. Nên dùng mức thấp. Dài chân kéo giãn phần ảnh dưới hông.</source>
      <translation>Gently reshapes along the body found; when vestments hide the arm and leg joints, they are estimated from the face. Use low values. Longer legs stretches the photo below the hips.</translation>
    </message>
    <message>
      <source>Nắn thẳng</source>
      <translation>Straighten</translation>
    </message>
    <message>
      <source>Nắn thẳng tự động</source>
      <translation>Auto Straighten</translation>
    </message>
    <message>
      <source>Nếu không lưu, các chỉnh sửa và sao trong dự án này sẽ mất.</source>
      <translation>If you don’t save, the edits and star ratings in this project will be lost.</translation>
    </message>
    <message>
      <source>Nền</source>
      <translation>Background</translation>
    </message>
    <message>
      <source>Nền cũ làm mờ</source>
      <translation>Blurred original background</translation>
    </message>
    <message>
      <source>Nền · phơi sáng</source>
      <translation>Background · exposure</translation>
    </message>
    <message>
      <source>Nội dung</source>
      <translation>Content</translation>
    </message>
    <message>
      <source>Nới rộng hoặc thu hẹp vùng được chọn.</source>
      <translation type="vanished">Grows or shrinks the selected area.</translation>
    </message>
    <message>
      <source>Nới vùng</source>
      <translation>Grow area</translation>
    </message>
    <message>
      <source>OK</source>
      <translation>OK</translation>
    </message>
    <message>
      <source>Phim xưa</source>
      <translation>Vintage film</translation>
    </message>
    <message>
      <source>Phiên trước chỉ ghi đường dẫn tương đối của tệp, nên không biết tệp ở đâu.</source>
      <translation>The last session kept only a relative path to the file, so it is not known where the file is.</translation>
    </message>
    <message>
      <source>Phiên trước ghi “%@” là bản tự lưu của dự án “%@”, nhưng đó không phải bản tự lưu của Quillframe nên không được mở.</source>
      <translation>The last session named “%@” as the autosaved copy of project “%@”, but it is not a Quillframe autosave copy, so it was not opened.</translation>
    </message>
    <message>
      <source>Phong cách</source>
      <translation>Style</translation>
    </message>
    <message>
      <source>Phong cách hợp với ảnh: %@</source>
      <translation>Style that suits the photo: %@</translation>
    </message>
    <message>
      <source>Phong cách và màu gốc</source>
      <translation>Styles and profile</translation>
    </message>
    <message>
      <source>Phân màu</source>
      <translation>Colour grading</translation>
    </message>
    <message>
      <source>Phân tích &amp; phong cách</source>
      <translation>Analysis &amp; style</translation>
    </message>
    <message>
      <source>Phân tích bằng AI</source>
      <translation>Analyse with AI</translation>
    </message>
    <message>
      <source>Phân tích từng người để bỏ bóng bay, băng rôn, tường… dính theo người. Chạy ngay trên máy.</source>
      <translation>Analyses each person to drop balloons, banners, walls… attached to them. Runs right on this computer.</translation>
    </message>
    <message>
      <source>Phân tích từng ảnh đang chọn, sửa sáng tối và màu, rồi áp phong cách. Preset của tôi: ảnh giống ảnh mẫu thì áp preset, ảnh khác thì được chỉnh riêng.</source>
      <translation>Analyse each selected photo, fix its light and colour, then apply a style. My presets: photos like the sample get the preset, others are adjusted on their own.</translation>
    </message>
    <message>
      <source>Phân tích ảnh (độ phai, ám màu, hạt, bụi, ảnh đen trắng hay nâu sepia) rồi đặt sẵn các thanh bên dưới.</source>
      <translation>Analyse the photo (fading, colour cast, grain, dust, black and white or sepia) and preset the sliders below.</translation>
    </message>
    <message>
      <source>Phân tích ảnh để đặt sửa quang sai màu và khử viền tím/xanh; với file RAW có thông số ống kính thì bật luôn hồ sơ ống kính.</source>
      <translation>Analyse the photo to set the chromatic aberration correction and the purple/green fringe removal; for a RAW file with lens data, also switch the lens profile on.</translation>
    </message>
    <message>
      <source>Phím một chữ chỉ có tác dụng khi không gõ trong ô chữ.</source>
      <translation>Single-letter keys work only when you are not typing in a text field.</translation>
    </message>
    <message>
      <source>Phím tắt</source>
      <translation>Keyboard Shortcuts</translation>
    </message>
    <message>
      <source>Phóng 100% / vừa khung</source>
      <translation>Zoom 100% / fit</translation>
    </message>
    <message>
      <source>Phóng nhẹ hai mắt. Nên giữ dưới 30 để tự nhiên.</source>
      <translation>Enlarges both eyes slightly. Keep it under 30 to look natural.</translation>
    </message>
    <message>
      <source>Phóng to</source>
      <translation>Zoom In</translation>
    </message>
    <message>
      <source>Phóng to (⌘+)</source>
      <translation>Zoom in (⌘+)</translation>
    </message>
    <message>
      <source>Phóng to hoặc thu nhỏ chủ thể trên nền mới (100 là cỡ gốc).</source>
      <translation>Enlarges or shrinks the subject on the new background (100 is the original size).</translation>
    </message>
    <message>
      <source>Phóng to, thu nhỏ, vừa khung, 100%</source>
      <translation>Zoom in, zoom out, fit, 100%</translation>
    </message>
    <message>
      <source>Phơi sáng</source>
      <translation>Exposure</translation>
    </message>
    <message>
      <source>Phơi sáng %@</source>
      <translation>Exposure %@</translation>
    </message>
    <message>
      <source>Phần mềm giảm thêm %@ EV phơi sáng để vùng trắng không bị cháy.</source>
      <translation>The software lowered exposure by another %@ EV so the whites do not blow out.</translation>
    </message>
    <message>
      <source>Phối cảnh dọc</source>
      <translation>Vertical tilt</translation>
    </message>
    <message>
      <source>Phối cảnh dọc: dựng thẳng tường, cột bị chụm khi chụp ngước lên.</source>
      <translation>Vertical tilt: straightens walls and columns that converge when shot from below.</translation>
    </message>
    <message>
      <source>Phối cảnh ngang</source>
      <translation>Horizontal tilt</translation>
    </message>
    <message>
      <source>Phục hồi màu</source>
      <translation>Restore colour</translation>
    </message>
    <message>
      <source>Phục hồi tự động</source>
      <translation>Auto restore</translation>
    </message>
    <message>
      <source>Phục hồi ảnh cũ</source>
      <translation>Restore old photos</translation>
    </message>
    <message>
      <source>Phủ màu lên những sợi tóc bạc.</source>
      <translation type="vanished">Covers grey hairs with colour.</translation>
    </message>
    <message>
      <source>Phủ tóc bạc</source>
      <translation>Cover grey</translation>
    </message>
    <message>
      <source>Phủ tông màu cho vùng tối, trung tính, vùng sáng hoặc toàn ảnh: kéo chấm trên vòng màu để chọn màu và độ mạnh, bấm đúp vòng để đặt lại.</source>
      <translation>Tint the shadows, midtones, highlights or the whole photo: drag the dot on a wheel to choose colour and strength, double-click the wheel to reset.</translation>
    </message>
    <message>
      <source>Preset</source>
      <translation>Preset</translation>
    </message>
    <message>
      <source>Preset (máy đo từng ảnh: cùng thông số áp y nguyên, khác thông số cân chỉnh lại)</source>
      <translation>Presets (each photo measured: alike shots get it unchanged, different shots get it refitted)</translation>
    </message>
    <message>
      <source>Preset chỉnh màu</source>
      <translation>Develop preset</translation>
    </message>
    <message>
      <source>Preset tự lưu</source>
      <translation>Saved presets</translation>
    </message>
    <message>
      <source>Preset đã chỉnh lại cho nhóm: </source>
      <translation>Preset refitted for the group: </translation>
    </message>
    <message>
      <source>Preset “%@”, nhóm %lld (chỉnh chung cho nhóm): %@.</source>
      <translation>Preset “%@”, group %lld (one adjustment for the group): %@.</translation>
    </message>
    <message>
      <source>Preset “%@”: cùng thông số với ảnh chuẩn, áp y nguyên.</source>
      <translation>Preset “%@”: same settings as the base photo, applied as is.</translation>
    </message>
    <message>
      <source>Quang sai màu</source>
      <translation>Chromatic aberration</translation>
    </message>
    <message>
      <source>Quay về bước này</source>
      <translation>Go back to this step</translation>
    </message>
    <message>
      <source>Quillframe %@ là bản mới nhất hiện có.</source>
      <translation>Quillframe %@ is the newest version available.</translation>
    </message>
    <message>
      <source>Quillframe không có tùy chọn “%@”. Xem các chế độ và tùy chọn bằng “Quillframe --help”.</source>
      <translation type="vanished">Quillframe has no option “%@”. See the modes and options with “Quillframe --help”.</translation>
    </message>
    <message>
      <source>Quillframe không có tùy chọn “%@”. Xem các chế độ và tùy chọn bằng “quillframe --help”.</source>
      <translation>Quillframe has no option “%@”. See the modes and options with “quillframe --help”.</translation>
    </message>
    <message>
      <source>Quillframe sẽ tiếp tục thử; trong lúc đó hãy lưu dự án.</source>
      <translation>Quillframe will keep trying; meanwhile, save the project.</translation>
    </message>
    <message>
      <source>Quần áo</source>
      <translation>Clothes</translation>
    </message>
    <message>
      <source>Quầng thâm</source>
      <translation>Dark circles</translation>
    </message>
    <message>
      <source>Quốc gia</source>
      <translation>Country</translation>
    </message>
    <message>
      <source>Qwen3-VL 2B — nhẹ nhất (máy 8 GB RAM)</source>
      <translation>Qwen3-VL 2B — lightest (8 GB RAM computers)</translation>
    </message>
    <message>
      <source>Qwen3-VL 4B — bản cũ, có thể xóa</source>
      <translation>Qwen3-VL 4B — old version, can be removed</translation>
    </message>
    <message>
      <source>Qwen3-VL 8B — bản cũ, có thể xóa</source>
      <translation>Qwen3-VL 8B — old version, can be removed</translation>
    </message>
    <message>
      <source>Qwen3.5 4B — cân bằng (máy từ 12 GB RAM)</source>
      <translation>Qwen3.5 4B — balanced (computers with 12 GB RAM or more)</translation>
    </message>
    <message>
      <source>Qwen3.5 9B — tốt nhất (máy từ 24 GB RAM)</source>
      <translation>Qwen3.5 9B — best (computers with 24 GB RAM or more)</translation>
    </message>
    <message>
      <source>RAW</source>
      <translation>RAW</translation>
    </message>
    <message>
      <source>Rõ khuôn mặt</source>
      <translation>Clear faces</translation>
    </message>
    <message>
      <source>Rộng miệng</source>
      <translation>Mouth width</translation>
    </message>
    <message>
      <source>Rực rỡ</source>
      <translation>Vivid</translation>
    </message>
    <message>
      <source>SAU</source>
      <translation>AFTER</translation>
    </message>
    <message>
      <source>Sao chép địa chỉ</source>
      <translation>Copy Address</translation>
    </message>
    <message>
      <source>Sau khi chép, so mỗi bản chép với ảnh trên thẻ. SHA-256 đọc lại toàn bộ để chắc chắn từng byte giống nhau.</source>
      <translation>After copying, compare each copy with the photo on the card. SHA-256 reads everything back to be sure every byte matches.</translation>
    </message>
    <message>
      <source>Sau ›</source>
      <translation>Next ›</translation>
    </message>
    <message>
      <source>So bản này (trái) với cách chỉnh hiện tại (phải), cạnh nhau.</source>
      <translation>Compare this snapshot (left) with the current edit (right), side by side.</translation>
    </message>
    <message>
      <source>So dung lượng (nhanh)</source>
      <translation>Compare sizes (fast)</translation>
    </message>
    <message>
      <source>So sánh chia đôi  (Y)</source>
      <translation>Split Compare  (Y)</translation>
    </message>
    <message>
      <source>So sánh cạnh nhau  (⇧Y)</source>
      <translation>Side-by-Side Compare  (⇧Y)</translation>
    </message>
    <message>
      <source>So sánh trước/sau trên cùng một ảnh, kéo vạch giữa để dời chỗ chia (phím Y). Phím \ để xem nhanh ảnh gốc.</source>
      <translation>Compare before/after on one photo, drag the divider to move the split (Y key). Press \ to glance at the original.</translation>
    </message>
    <message>
      <source>So sánh trước/sau: chia đôi / cạnh nhau</source>
      <translation>Compare before/after: split / side by side</translation>
    </message>
    <message>
      <source>So sánh với cách chỉnh hiện tại</source>
      <translation>Compare with the current edit</translation>
    </message>
    <message>
      <source>So từng byte, SHA-256 (chắc chắn, chậm hơn)</source>
      <translation>Compare every byte, SHA-256 (certain, slower)</translation>
    </message>
    <message>
      <source>Sáng mắt</source>
      <translation>Brighter eyes</translation>
    </message>
    <message>
      <source>Sáng nhẹ giữa mặt, tối nhẹ hai bên và dưới gò má cho gương mặt có khối. Dùng nhẹ tay.</source>
      <translation>Lightens the middle of the face and darkens the sides and under the cheekbones for shape. Use lightly.</translation>
    </message>
    <message>
      <source>Sáng nền</source>
      <translation>Backdrop light</translation>
    </message>
    <message>
      <source>Sáng trong</source>
      <translation>Bright</translation>
    </message>
    <message>
      <source>Sáng từ</source>
      <translation>Brighter than</translation>
    </message>
    <message>
      <source>Sáng, trong, thoáng; hợp ảnh sự kiện, cưới, nhà thờ trắng</source>
      <translation>Bright, clean and airy; suits events, weddings, white churches</translation>
    </message>
    <message>
      <source>Sáng/tối</source>
      <translation>Light/dark</translation>
    </message>
    <message>
      <source>Sắc thái</source>
      <translation>Tint</translation>
    </message>
    <message>
      <source>Sắc độ</source>
      <translation>Hue</translation>
    </message>
    <message>
      <source>Sắp xếp theo</source>
      <translation>Sort By</translation>
    </message>
    <message>
      <source>Sẽ chỉnh lại preset cho %lld ảnh; %lld ảnh áp y nguyên.</source>
      <translation type="vanished">The preset will be refitted for %lld photos; %lld photos get it unchanged.</translation>
    </message>
    <message numerus="yes">
      <source>Sẽ chỉnh lại preset cho %n ảnh; </source>
      <translation>
        <numerusform>The preset will be refitted for %n photo; </numerusform>
        <numerusform>The preset will be refitted for %n photos; </numerusform>
      </translation>
    </message>
    <message>
      <source>Sẽ chỉnh lại preset một lần cho cả nhóm.</source>
      <translation>The preset will be refitted once for the whole group.</translation>
    </message>
    <message>
      <source>Sẽ áp preset y nguyên (đã bỏ chọn cân chỉnh).</source>
      <translation>The preset will be applied unchanged (refitting switched off).</translation>
    </message>
    <message>
      <source>Số bắt đầu</source>
      <translation>Start number</translation>
    </message>
    <message>
      <source>Số sao</source>
      <translation>Rating</translation>
    </message>
    <message>
      <source>Số thứ tự 0001 (RAW và JPG cùng tấm chung số)</source>
      <translation>Sequence number 0001 (RAW and JPG of one shot share it)</translation>
    </message>
    <message>
      <source>Số thứ tự bắt đầu quá lớn để đánh số các ảnh này. Hãy chọn một số nhỏ hơn.</source>
      <translation>The start number is too large to number these photos. Choose a smaller one.</translation>
    </message>
    <message>
      <source>Số thứ tự của ảnh đầu tiên, ví dụ 101 để nối tiếp lần nhập trước.</source>
      <translation>Number of the first photo, e.g. 101 to continue the last import.</translation>
    </message>
    <message>
      <source>Số thứ tự khuôn mặt “%@” không đọc được: cần một số nguyên, khuôn mặt đầu tiên là 0.</source>
      <translation>The face number “%@” cannot be read: a whole number is needed, the first face being 0.</translation>
    </message>
    <message>
      <source>Sửa</source>
      <translation>Edit</translation>
    </message>
    <message>
      <source>Sửa lỗi do ống kính: méo hình, tối bốn góc, viền màu lệch ở mép ảnh, viền tím/xanh dọc mép tương phản. Bấm Tự động sửa ống kính để máy đo và đặt sẵn.</source>
      <translation>Fix lens faults: distortion, dark corners, colour fringes at the edges, purple/green fringes along contrasty edges. Click Auto lens correction to measure and set them.</translation>
    </message>
    <message>
      <source>Sửa méo hình và tối góc theo ống kính</source>
      <translation>Correct distortion and vignetting from the lens</translation>
    </message>
    <message>
      <source>Sửa sáng tối, khuôn mặt, màu theo phân tích, giữ phong cách đang chọn (⇧⌘U)</source>
      <translation>Fix light, faces and colour from the analysis, keeping the chosen style (⇧⌘U)</translation>
    </message>
    <message>
      <source>Sửa tay</source>
      <translation>Manual correction</translation>
    </message>
    <message>
      <source>Sửa tường bị xiên khi chụp chếch sang một bên.</source>
      <translation>Fixes walls that slant when shot from one side.</translation>
    </message>
    <message>
      <source>Sửa tối góc</source>
      <translation>Vignetting</translation>
    </message>
    <message>
      <source>Sửa tự động</source>
      <translation>Auto Fix</translation>
    </message>
    <message>
      <source>Sửa tự động %lld ảnh – %@</source>
      <translation type="vanished">Auto-fix %lld photos – %@</translation>
    </message>
    <message numerus="yes">
      <source>Sửa tự động %n ảnh – %@</source>
      <translation>
        <numerusform>Auto-fix %n photo – %@</numerusform>
        <numerusform>Auto-fix %n photos – %@</numerusform>
      </translation>
    </message>
    <message>
      <source>Sửa tự động + phong cách</source>
      <translation>Automatic fix + style</translation>
    </message>
    <message>
      <source>Sửa ảnh</source>
      <translation>Fix</translation>
    </message>
    <message>
      <source>Sửa ảnh  (E)</source>
      <translation>Edit Photo  (E)</translation>
    </message>
    <message>
      <source>Sửa ảnh đang chọn</source>
      <translation>Edit the selected photo</translation>
    </message>
    <message>
      <source>Sự kiện</source>
      <translation>Event</translation>
    </message>
    <message>
      <source>TIFF, PNG, HEIC</source>
      <translation>TIFF, PNG, HEIC</translation>
    </message>
    <message>
      <source>TRƯỚC</source>
      <translation>BEFORE</translation>
    </message>
    <message>
      <source>Thay</source>
      <translation>Replace</translation>
    </message>
    <message>
      <source>Thay bản “%@” bằng cách chỉnh hiện tại?</source>
      <translation>Replace snapshot “%@” with the current edit?</translation>
    </message>
    <message>
      <source>Thay mọi công thức bằng các công thức mặc định? Các công thức tự tạo sẽ mất.</source>
      <translation>Replace every recipe with the default recipes? Recipes you made will be lost.</translation>
    </message>
    <message>
      <source>Thay đổi này không được thực hiện. </source>
      <translation>This change was not made. </translation>
    </message>
    <message>
      <source>Theo dõi thư mục</source>
      <translation>Watch a folder</translation>
    </message>
    <message>
      <source>Theo gợi ý ban đầu</source>
      <translation>As first suggested</translation>
    </message>
    <message>
      <source>Theo ảnh mẫu</source>
      <translation>From the sample photo</translation>
    </message>
    <message>
      <source>Thon mũi</source>
      <translation>Slimmer nose</translation>
    </message>
    <message>
      <source>Thon mũi, gọn bụng, thu gọn người bằng cách nắn nhẹ ảnh theo khuôn mặt và dáng người.</source>
      <translation>Slimmer nose, flatter belly, slimmer figure by gently warping the photo along the face and body.</translation>
    </message>
    <message>
      <source>Thon tay</source>
      <translation>Slimmer arms</translation>
    </message>
    <message>
      <source>Thoát Quillframe</source>
      <translation>Quit Quillframe</translation>
    </message>
    <message>
      <source>Thoát chế độ đang bật (cọ, so sánh, chọn áo…)</source>
      <translation>Leave the active mode (brush, compare, garment picking…)</translation>
    </message>
    <message>
      <source>Thu gọn</source>
      <translation>Collapse</translation>
    </message>
    <message>
      <source>Thu gọn cánh tay.</source>
      <translation>Slims the arms.</translation>
    </message>
    <message>
      <source>Thu gọn cả dáng người từ vai tới gối.</source>
      <translation>Slims the whole figure from shoulders to knees.</translation>
    </message>
    <message>
      <source>Thu gọn má và quai hàm.</source>
      <translation>Slims the cheeks and jaw.</translation>
    </message>
    <message>
      <source>Thu gọn người</source>
      <translation>Slimmer figure</translation>
    </message>
    <message>
      <source>Thu gọn vòng eo.</source>
      <translation>Slims the waist.</translation>
    </message>
    <message>
      <source>Thu gọn vùng bụng về phía giữa người.</source>
      <translation>Pulls the belly in towards the middle of the body.</translation>
    </message>
    <message>
      <source>Thu hẹp sống mũi và cánh mũi.</source>
      <translation>Narrows the bridge and wings of the nose.</translation>
    </message>
    <message>
      <source>Thu nhỏ</source>
      <translation>Zoom Out</translation>
    </message>
    <message>
      <source>Thu nhỏ (⌘−)</source>
      <translation>Zoom out (⌘−)</translation>
    </message>
    <message>
      <source>Thu nhỏ cạnh dài còn</source>
      <translation>Shrink the long edge to</translation>
    </message>
    <message>
      <source>Tháng chụp</source>
      <translation>Capture month</translation>
    </message>
    <message>
      <source>Thêm</source>
      <translation>Add</translation>
    </message>
    <message>
      <source>Thêm bóng đổ dưới chủ thể trên nền mới.</source>
      <translation>Adds a shadow under the subject on the new background.</translation>
    </message>
    <message>
      <source>Thêm dải chuyển  (M)</source>
      <translation>Add Linear Gradient  (M)</translation>
    </message>
    <message>
      <source>Thêm dải chuyển / vùng tròn</source>
      <translation>Add linear gradient / radial area</translation>
    </message>
    <message>
      <source>Thêm hạt như ảnh phim.</source>
      <translation>Adds grain like film.</translation>
    </message>
    <message>
      <source>Thêm lớp</source>
      <translation>Add layer</translation>
    </message>
    <message>
      <source>Thêm lớp cọ vẽ</source>
      <translation>Add brush layer</translation>
    </message>
    <message>
      <source>Thêm lớp cọ vẽ  (K)</source>
      <translation>Add Brush Layer  (K)</translation>
    </message>
    <message>
      <source>Thêm sáng tối nhẹ cho khuôn mặt có khối hơn.</source>
      <translation type="vanished">Adds gentle light and shade to give the face more shape.</translation>
    </message>
    <message>
      <source>Thêm viền tối/sáng quanh ảnh (Điểm giữa chỉnh độ rộng viền) và hạt phim. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại.</source>
      <translation>Add a dark or light vignette (Midpoint sets its width) and film grain. Drag a slider to adjust, double-click it to reset.</translation>
    </message>
    <message>
      <source>Thêm vào từ khóa sẵn có của từng ảnh (không xóa từ khóa cũ)</source>
      <translation>Add to each photo’s own keywords (old keywords are kept)</translation>
    </message>
    <message>
      <source>Thêm vùng tròn  (⇧M)</source>
      <translation>Add Radial Area  (⇧M)</translation>
    </message>
    <message>
      <source>Thêm độ bóng cho tóc.</source>
      <translation type="vanished">Adds shine to the hair.</translation>
    </message>
    <message>
      <source>Thêm: bấm để xóa mô hình AI xóa vật thể khỏi máy (tải lại được khi cần).</source>
      <translation>More: click to delete the object-removal AI model from this computer (it can be downloaded again when needed).</translation>
    </message>
    <message>
      <source>Thêm: tô vào vùng. Bớt: gỡ khỏi vùng.</source>
      <translation>Add: paint into the area. Remove: take out of the area.</translation>
    </message>
    <message>
      <source>Thêm…</source>
      <translation>Add…</translation>
    </message>
    <message>
      <source>Thông tin</source>
      <translation>Info</translation>
    </message>
    <message>
      <source>Thông tin cho %lld ảnh</source>
      <translation type="vanished">Metadata for %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Thông tin cho %n ảnh</source>
      <translation>
        <numerusform>Metadata for %n photo</numerusform>
        <numerusform>Metadata for %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Thông tin cho các ảnh đang chọn</source>
      <translation>Info for the selected photos</translation>
    </message>
    <message>
      <source>Thông tin máy ảnh (chỉ xem)</source>
      <translation>Camera details (read only)</translation>
    </message>
    <message>
      <source>Thông tin trong file</source>
      <translation>File information</translation>
    </message>
    <message>
      <source>Thông tin ảnh (IPTC)</source>
      <translation>Photo Info (IPTC)</translation>
    </message>
    <message>
      <source>Thông tin ảnh cho các ảnh đang chọn…</source>
      <translation>Photo Info for Selected Photos…</translation>
    </message>
    <message>
      <source>Thông tin ảnh, từ khóa</source>
      <translation>Photo Info, Keywords</translation>
    </message>
    <message>
      <source>Thông tin, mẫu và preset được gán khi bấm “Mở ảnh vừa nhập”.</source>
      <translation>Info, template and preset are applied when you click “Open Imported Photos”.</translation>
    </message>
    <message>
      <source>Thư mục</source>
      <translation>Folder</translation>
    </message>
    <message>
      <source>Thư mục EOS Utility (hoặc Wi-Fi/FTP) đang lưu ảnh vào</source>
      <translation>The folder EOS Utility (or Wi-Fi/FTP) is saving photos into</translation>
    </message>
    <message>
      <source>Thư mục con</source>
      <translation>Subfolder</translation>
    </message>
    <message>
      <source>Thư mục lưu ảnh chụp từ máy ảnh</source>
      <translation>The folder that stores the photos taken with the camera</translation>
    </message>
    <message>
      <source>Thư mục nhà</source>
      <translation>Home</translation>
    </message>
    <message>
      <source>Thư mục này không có tệp mô hình nào Quillframe dùng được.</source>
      <translation>This folder holds no model file Quillframe can use.</translation>
    </message>
    <message>
      <source>Thư mục này không có ảnh</source>
      <translation>This folder has no photos</translation>
    </message>
    <message>
      <source>Thư mục:</source>
      <translation>Folder:</translation>
    </message>
    <message>
      <source>Thư mục: </source>
      <translation>Folders: </translation>
    </message>
    <message>
      <source>Thư viện</source>
      <translation>Gallery</translation>
    </message>
    <message>
      <source>Thư viện: xem, lọc, chọn ảnh (phím G). Chỉnh sửa: chỉnh từng ảnh (phím E).</source>
      <translation>Library: view, filter and pick photos (G key). Edit: edit one photo at a time (E key).</translation>
    </message>
    <message>
      <source>Thư điện tử liên hệ</source>
      <translation>Contact email</translation>
    </message>
    <message>
      <source>Thước nắn</source>
      <translation>Levelling rule</translation>
    </message>
    <message numerus="yes">
      <source>Thất bại sau %lld/%n ảnh</source>
      <translation>
        <numerusform>Failed after %lld/%n photo</numerusform>
        <numerusform>Failed after %lld/%n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Thẻ Cơ bản, Chân dung, AI, Sửa ảnh, Thông tin</source>
      <translation>Basic, Portrait, AI, Fix, Info tabs</translation>
    </message>
    <message>
      <source>Thẻ chỉnh sửa</source>
      <translation>Editing Tab</translation>
    </message>
    <message>
      <source>Thẻ nhớ, ổ cứng ngoài đang cắm, hoặc bất kỳ thư mục nào có ảnh.</source>
      <translation>A memory card, a connected external drive, or any folder with photos.</translation>
    </message>
    <message>
      <source>Thẻ “%@” không còn gắn với tệp đó và vẫn giữ các thay đổi của nó.</source>
      <translation>The tab “%@” is no longer tied to that file and keeps its changes.</translation>
    </message>
    <message>
      <source>Thứ tự ảnh trong lưới: theo tên, giờ chụp, số sao, ảnh đã chỉnh, cờ hoặc nhãn màu.</source>
      <translation>Order of the grid: by name, capture time, stars, edited photos, flag or colour label.</translation>
    </message>
    <message>
      <source>Tiêu cự</source>
      <translation>Focal length</translation>
    </message>
    <message>
      <source>Tiêu đề</source>
      <translation>Title</translation>
    </message>
    <message>
      <source>Tiêu đề, chú thích, từ khóa, tác giả, bản quyền, nơi chụp… được ghi vào ảnh khi xuất. Có mẫu thông tin, danh sách từ khóa và thông số máy ảnh.</source>
      <translation>Title, caption, keywords, author, copyright, location… are written into the photo on export. With templates, keyword lists and camera details.</translation>
    </message>
    <message>
      <source>Tiến tới thư mục vừa rời</source>
      <translation>Forward to the folder just left</translation>
    </message>
    <message>
      <source>Toàn màn hình</source>
      <translation>Full screen</translation>
    </message>
    <message>
      <source>Toàn ảnh</source>
      <translation>Whole image</translation>
    </message>
    <message>
      <source>Trang nghiêm</source>
      <translation>Solemn</translation>
    </message>
    <message>
      <source>Trang web</source>
      <translation>Website</translation>
    </message>
    <message>
      <source>Trong suốt</source>
      <translation>Transparent</translation>
    </message>
    <message>
      <source>Trung tính</source>
      <translation>Midtones</translation>
    </message>
    <message>
      <source>Trán</source>
      <translation>Forehead</translation>
    </message>
    <message>
      <source>Trán cao hơn (phải) hoặc thấp hơn (trái).</source>
      <translation>A higher forehead (right) or a lower one (left).</translation>
    </message>
    <message>
      <source>Trầm, sâu, tối góc nhẹ; hợp thánh lễ, nghi thức</source>
      <translation>Subdued and deep with a light vignette; suits Mass and ceremonies</translation>
    </message>
    <message>
      <source>Trắng răng</source>
      <translation>Whiter teeth</translation>
    </message>
    <message>
      <source>Trắng – lễ trọng, Giáng Sinh, Phục Sinh</source>
      <translation>White – solemnities, Christmas, Easter</translation>
    </message>
    <message>
      <source>Trộn màu (HSL)</source>
      <translation>Colour mixer (HSL)</translation>
    </message>
    <message>
      <source>Trộn màu và phân màu</source>
      <translation>Colour mixer and grading</translation>
    </message>
    <message>
      <source>Trời mây</source>
      <translation>Cloudy</translation>
    </message>
    <message>
      <source>Trời xanh hơn</source>
      <translation>Bluer sky</translation>
    </message>
    <message>
      <source>Trở về mẫu mặc định</source>
      <translation>Back to the Default Template</translation>
    </message>
    <message>
      <source>Trợ giúp</source>
      <translation>Help</translation>
    </message>
    <message>
      <source>Trợ lý AI</source>
      <translation>AI assistant</translation>
    </message>
    <message>
      <source>Trợ lý AI (%@): </source>
      <translation>AI assistant (%@): </translation>
    </message>
    <message>
      <source>Trợ lý AI, phân tích, phong cách, preset, chỉnh theo vùng, tách nền</source>
      <translation>AI assistant, analysis, styles, presets, people/background adjustment, background removal</translation>
    </message>
    <message>
      <source>Trừ ảnh loại</source>
      <translation>Not rejected</translation>
    </message>
    <message>
      <source>Tài liệu</source>
      <translation>Documents</translation>
    </message>
    <message>
      <source>Tàn nhang</source>
      <translation>Freckles</translation>
    </message>
    <message>
      <source>Tác giả</source>
      <translation>Creator</translation>
    </message>
    <message>
      <source>Tác giả và bản quyền</source>
      <translation>Creator and copyright</translation>
    </message>
    <message>
      <source>Tách người khỏi nền</source>
      <translation>Cut people out</translation>
    </message>
    <message>
      <source>Tách nền, thay nền (AI)</source>
      <translation>Cut out and replace background (AI)</translation>
    </message>
    <message>
      <source>Tên</source>
      <translation>Name</translation>
    </message>
    <message>
      <source>Tên bản (ví dụ: Bản ấm)</source>
      <translation>Snapshot name (for example: Warm)</translation>
    </message>
    <message>
      <source>Tên cho nhãn màu</source>
      <translation>Colour Label Names</translation>
    </message>
    <message>
      <source>Tên gốc trên thẻ (IMG_1234)</source>
      <translation>Name on the card (IMG_1234)</translation>
    </message>
    <message>
      <source>Tên mẫu (ví dụ: Ban Truyền thông Giáo phận)</source>
      <translation>Template name (for example: Diocese Communications Office)</translation>
    </message>
    <message>
      <source>Tên nhóm</source>
      <translation>Group name</translation>
    </message>
    <message>
      <source>Tên preset</source>
      <translation>Preset name</translation>
    </message>
    <message>
      <source>Tên sự kiện</source>
      <translation>Event name</translation>
    </message>
    <message>
      <source>Tên sự kiện: dùng cho tên thư mục, tên ảnh và thông tin ảnh.</source>
      <translation>Event name: used in folder names, photo names and photo info.</translation>
    </message>
    <message>
      <source>Tên tệp</source>
      <translation>File name</translation>
    </message>
    <message>
      <source>Tên tệp quá dài: một tên chỉ chứa được %lld byte, mà mỗi chữ có dấu chiếm 2–3 byte. Hãy đặt tên ngắn hơn.</source>
      <translation>The file name is too long: a name holds at most %lld bytes, and each accented letter takes 2–3 of them. Choose a shorter name.</translation>
    </message>
    <message>
      <source>Tên tệp:</source>
      <translation>File name:</translation>
    </message>
    <message>
      <source>Tìm cả trong các thư mục con (DCIM/100CANON…)</source>
      <translation>Also look in subfolders (DCIM/100CANON…)</translation>
    </message>
    <message>
      <source>Tìm preset…</source>
      <translation>Search presets…</translation>
    </message>
    <message>
      <source>Tìm rộng hơn</source>
      <translation>Broader match</translation>
    </message>
    <message>
      <source>Tìm thấy %lld ảnh có người này.</source>
      <translation type="vanished">Found %lld photos of this person.</translation>
    </message>
    <message numerus="yes">
      <source>Tìm thấy %n ảnh có người này.</source>
      <translation>
        <numerusform>Found %n photo of this person.</numerusform>
        <numerusform>Found %n photos of this person.</numerusform>
      </translation>
    </message>
    <message>
      <source>Tìm trong:</source>
      <translation>Look in:</translation>
    </message>
    <message>
      <source>Tìm tên tệp, tiêu đề, chú thích, từ khóa…</source>
      <translation>Search names, titles, captions, keywords…</translation>
    </message>
    <message>
      <source>Tìm ảnh</source>
      <translation>Find Photos</translation>
    </message>
    <message>
      <source>Tìm ảnh (tên, chú thích, từ khóa)</source>
      <translation>Find photos (name, caption, keywords)</translation>
    </message>
    <message>
      <source>Tìm ảnh có mắt mở</source>
      <translation>Find a photo with open eyes</translation>
    </message>
    <message>
      <source>Tìm ảnh có người này</source>
      <translation>Find Photos of This Person</translation>
    </message>
    <message>
      <source>Tìm ảnh có người này trong %lld ảnh</source>
      <translation type="vanished">Finding this person in %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Tìm ảnh có người này trong %n ảnh</source>
      <translation>
        <numerusform>Finding this person in %n photo</numerusform>
        <numerusform>Finding this person in %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Tìm ảnh có người trong ảnh này…</source>
      <translation>Find Photos of People in This Photo…</translation>
    </message>
    <message>
      <source>Tìm ảnh có người trong ảnh đang mở…</source>
      <translation>Find Photos of People in the Open Photo…</translation>
    </message>
    <message>
      <source>Tìm ảnh nhắm mắt, mờ nét, sai sáng; chọn tấm đẹp nhất mỗi loạt chụp liên tiếp</source>
      <translation>Finds closed eyes, blur and bad exposure; picks the best shot of each burst</translation>
    </message>
    <message>
      <source>Tím</source>
      <translation>Purple</translation>
    </message>
    <message>
      <source>Tím – Mùa Vọng, Mùa Chay</source>
      <translation>Violet – Advent, Lent</translation>
    </message>
    <message>
      <source>Tít tin</source>
      <translation>Headline</translation>
    </message>
    <message>
      <source>Tóc</source>
      <translation>Hair</translation>
    </message>
    <message>
      <source>Tóc được nhận theo vị trí khuôn mặt và vùng người; tóc dài quá vai hoặc tóc trên nền tối có thể chưa đủ: dùng Cọ sửa vùng.</source>
      <translation>Hair is found from the face positions and the people; hair below the shoulders or against a dark background may be missed: use the Area brush.</translation>
    </message>
    <message>
      <source>Tô</source>
      <translation>Paint</translation>
    </message>
    <message>
      <source>Tô cam phần máy nhận là người, để kiểm tra vùng chọn</source>
      <translation>Paints orange what is taken for people, to check the selection</translation>
    </message>
    <message>
      <source>Tô kín vật cần xóa (bụi, quạt, chân micro, dây điện, vết bẩn); nhả tay là máy lấp bằng vùng xung quanh. ⌘Z để hoàn tác.</source>
      <translation>Paint over what to remove (dust, fans, microphone stands, cables, stains); on release it is filled from the surroundings. ⌘Z undoes.</translation>
    </message>
    <message>
      <source>Tô lên ảnh vùng cần chỉnh (mặt người, bức tường, bầu trời…), rồi gõ yêu cầu: AI chỉ chỉnh trong vùng đó.</source>
      <translation>Paint the region to change on the photo (a face, a wall, the sky…), then type a request: the AI edits only inside that region.</translation>
    </message>
    <message>
      <source>Tô màu lên ảnh vùng máy đang chỉnh (%@), để kiểm tra đã chọn đúng chưa. Bấm lần nữa để tắt (phím O).</source>
      <translation>Colours the area being edited (%@) on the photo, so you can check it is right. Click again to turn off (key O).</translation>
    </message>
    <message>
      <source>Tô sợi bạc theo màu tóc đen xung quanh, tự nhiên hơn Làm tóc đen.</source>
      <translation>Paints grey strands in the colour of the dark hair around them; more natural than Black hair.</translation>
    </message>
    <message>
      <source>Tô thêm</source>
      <translation>Paint more</translation>
    </message>
    <message>
      <source>Tô thêm hoặc tẩy bớt vùng AI sẽ chỉnh.</source>
      <translation>Paint more of, or erase from, the region the AI will edit.</translation>
    </message>
    <message>
      <source>Tô trên ảnh để thêm chỗ máy bỏ sót, hoặc chọn Bớt để gỡ chỗ máy chọn nhầm. Vùng đang chỉnh được tô màu để dễ nhìn.</source>
      <translation>Paint on the photo to add places that were missed, or choose Remove to take out places chosen by mistake. The area being edited is coloured so it is easy to see.</translation>
    </message>
    <message>
      <source>Tô xong</source>
      <translation>Done painting</translation>
    </message>
    <message>
      <source>Tô đỏ chỗ cháy trắng, tô xanh chỗ đen đặc trên ảnh đang xem (phím J)</source>
      <translation>Paint blown whites red and solid blacks blue on the photo being viewed (key J)</translation>
    </message>
    <message>
      <source>Tô đỏ vùng lớp đang chọn tác động, để kiểm tra</source>
      <translation>Paint in red the area the selected layer affects, to check it</translation>
    </message>
    <message>
      <source>Tô: kéo trên ảnh để thêm vào vùng. Tẩy: kéo để bớt phần tô lố.</source>
      <translation>Paint: drag on the photo to add to the region. Erase: drag to remove overpainting.</translation>
    </message>
    <message>
      <source>Tô: kéo để thêm vùng chọn. Tẩy: kéo để bớt vùng đã tô.</source>
      <translation>Paint: drag to add to the selection. Erase: drag to take away painted area.</translation>
    </message>
    <message>
      <source>Tùy chỉnh</source>
      <translation>Custom</translation>
    </message>
    <message>
      <source>Tăng giảm kết cấu, độ rõ nét, khử sương mờ và độ đậm màu. Kéo thanh để chỉnh, bấm đúp thanh để đặt lại.</source>
      <translation>Raise or lower texture, clarity, dehaze and colour strength. Drag a slider to adjust, double-click it to reset.</translation>
    </message>
    <message>
      <source>Tăng hoặc giảm đều mọi màu. Kéo hết sang trái để thành ảnh đen trắng.</source>
      <translation>Raises or lowers every colour evenly. Drag fully left for black and white.</translation>
    </message>
    <message>
      <source>Tăng màu nhạt nhiều hơn màu đã đậm, giữ màu da tự nhiên.</source>
      <translation>Boosts muted colours more than strong ones and keeps skin tones natural.</translation>
    </message>
    <message>
      <source>Tăng tương phản cho ảnh còn nhạt.</source>
      <translation>Add contrast to a photo that is still flat.</translation>
    </message>
    <message>
      <source>Tăng độ rõ trên khuôn mặt.</source>
      <translation>Increase clarity on faces.</translation>
    </message>
    <message>
      <source>Tăng độ sắc cạnh khi xem và khi xuất. Ảnh RAW nên để khoảng 30–50.</source>
      <translation>Sharpens edges on screen and on export. RAW photos do well at about 30–50.</translation>
    </message>
    <message>
      <source>Tăng độ tương phản ở các vùng trung tính cho ảnh có chiều sâu; kéo trái để ảnh mềm mơ.</source>
      <translation>Adds midtone contrast for depth; drag left for a soft, dreamy look.</translation>
    </message>
    <message>
      <source>Tương phản</source>
      <translation>Contrast</translation>
    </message>
    <message>
      <source>Tương phản +%lld</source>
      <translation>Contrast +%lld</translation>
    </message>
    <message>
      <source>Tương phản gắt: sáng rất sáng, tối rất tối.</source>
      <translation>Harsh contrast: brights very bright, darks very dark.</translation>
    </message>
    <message>
      <source>Tương phản vừa phải.</source>
      <translation>Moderate contrast.</translation>
    </message>
    <message>
      <source>Tạo khối</source>
      <translation>Contour</translation>
    </message>
    <message>
      <source>Tải %@ từ Hugging Face (Qwen, giấy phép Apache 2.0)</source>
      <translation>Download %@ from Hugging Face (Qwen, Apache 2.0 licence)</translation>
    </message>
    <message>
      <source>Tải AI tách người chính xác</source>
      <translation>Download the accurate people-separation AI</translation>
    </message>
    <message>
      <source>Tải AI tách người chính xác (%lld MB, một lần)</source>
      <translation>Download the accurate people-separation AI (%lld MB, one time)</translation>
    </message>
    <message>
      <source>Tải AI xóa vật thể lớn</source>
      <translation>Get object-removal AI</translation>
    </message>
    <message>
      <source>Tải AI xóa vật thể lớn (%@, một lần)</source>
      <translation>Get object-removal AI (%@, once)</translation>
    </message>
    <message>
      <source>Tải mô hình không thành công: %@</source>
      <translation>Model download failed: %@</translation>
    </message>
    <message>
      <source>Tải một mô hình AI về máy.</source>
      <translation>Downloads an AI model onto this computer.</translation>
    </message>
    <message>
      <source>Tải về</source>
      <translation>Download</translation>
    </message>
    <message>
      <source>Tải về trước</source>
      <translation>Download it first</translation>
    </message>
    <message>
      <source>Tấm tốt nhất của loạt %lld ảnh</source>
      <translation type="vanished">Best shot of a burst of %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Tấm tốt nhất của loạt %n ảnh</source>
      <translation>
        <numerusform>Best shot of a burst of %n photo</numerusform>
        <numerusform>Best shot of a burst of %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Tất cả</source>
      <translation>All</translation>
    </message>
    <message>
      <source>Tất cả đang hiện (%lld)</source>
      <translation>All shown (%lld)</translation>
    </message>
    <message>
      <source>Tẩy</source>
      <translation>Erase</translation>
    </message>
    <message>
      <source>Tắt</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>Tắt cọ xóa vết  (Q)</source>
      <translation>Turn Off Healing Brush  (Q)</translation>
    </message>
    <message>
      <source>Tắt preset: xem ảnh như trước khi áp (chỉnh thêm vẫn được giữ để bật lại)</source>
      <translation>Turn the preset off: see the photo as before it was applied (further edits are kept for turning it back on)</translation>
    </message>
    <message>
      <source>Tắt so sánh</source>
      <translation>Stop comparing</translation>
    </message>
    <message>
      <source>Tắt so sánh  (Y)</source>
      <translation>Stop Comparing  (Y)</translation>
    </message>
    <message>
      <source>Tắt so sánh  (⇧Y)</source>
      <translation>Stop Comparing  (⇧Y)</translation>
    </message>
    <message>
      <source>Tắt so sánh với bản này.</source>
      <translation>Stop comparing with this snapshot.</translation>
    </message>
    <message>
      <source>Tắt so sánh, trở lại xem một ảnh.</source>
      <translation>Stop comparing and go back to one image.</translation>
    </message>
    <message>
      <source>Tệp</source>
      <translation>File</translation>
    </message>
    <message>
      <source>Tệp %@ bị hỏng hoặc không đúng (mã kiểm tra không khớp).</source>
      <translation>The file %@ is damaged or wrong (checksum mismatch).</translation>
    </message>
    <message>
      <source>Tệp %@ không có thông số chỉnh ảnh nào dùng được.</source>
      <translation>The file %@ holds no usable develop settings.</translation>
    </message>
    <message>
      <source>Tệp cài đặt “%@” không phải là một tệp thường nên không đọc được. Lần này chương trình dùng cài đặt mặc định và không lưu các thay đổi cài đặt.</source>
      <translation>The settings file “%@” is not a regular file, so it cannot be read. This time the program uses the default settings and does not save changes to them.</translation>
    </message>
    <message>
      <source>Tệp có thể bị hỏng hoặc không phải dự án Quillframe.</source>
      <translation>The file may be damaged or may not be a Quillframe project.</translation>
    </message>
    <message>
      <source>Tệp lớn hơn %@ MB, quá lớn để là một dự án Quillframe.</source>
      <translation>The file is larger than %@ MB, too large to be a Quillframe project.</translation>
    </message>
    <message>
      <source>Tệp và dự án</source>
      <translation>Files and projects</translation>
    </message>
    <message>
      <source>Tỉ lệ vàng</source>
      <translation>Golden ratio</translation>
    </message>
    <message>
      <source>Tỉnh, thành phố</source>
      <translation>City / province</translation>
    </message>
    <message>
      <source>Tốc độ</source>
      <translation>Shutter speed</translation>
    </message>
    <message>
      <source>Tối góc lan vào tới đâu.</source>
      <translation>How far the dark corners reach in.</translation>
    </message>
    <message>
      <source>Tốt nhất mỗi loạt</source>
      <translation>Best of each burst</translation>
    </message>
    <message>
      <source>Từ khóa</source>
      <translation>Keywords</translation>
    </message>
    <message>
      <source>Từ khóa trong dự án và dùng gần đây</source>
      <translation>Project and recent keywords</translation>
    </message>
    <message>
      <source>Từng bước đã chỉnh từ lúc mở ảnh (bấm để quay về), và các bản chụp nhanh có tên để so sánh hoặc áp cho ảnh khác.</source>
      <translation>Every step since the photo was opened (click to go back), and named snapshots to compare or apply to other photos.</translation>
    </message>
    <message>
      <source>Tự cân chỉnh theo từng ảnh</source>
      <translation>Fit to each photo</translation>
    </message>
    <message>
      <source>Tự do</source>
      <translation>Freeform</translation>
    </message>
    <message>
      <source>Tự kiểm mỗi ảnh mới (nhắm mắt, mờ nét, sai sáng) và báo tiếng khi có lỗi</source>
      <translation>Check each new photo (closed eyes, blur, exposure) and beep on a problem</translation>
    </message>
    <message>
      <source>Tự kiểm tra trước khi hoàn thành</source>
      <translation>Self-check before finishing</translation>
    </message>
    <message>
      <source>Tự kiểm: </source>
      <translation>Self-check: </translation>
    </message>
    <message>
      <source>Tự kiểm: bản chỉnh không đạt (%@), giữ ảnh gốc.</source>
      <translation>Self-check: the edit failed (%@), keeping the original.</translation>
    </message>
    <message>
      <source>Tự kiểm: không đo được ảnh nên chưa kiểm tra.</source>
      <translation>Self-check: the photo could not be measured, so nothing was checked.</translation>
    </message>
    <message>
      <source>Tự nhiên</source>
      <translation>Natural</translation>
    </message>
    <message>
      <source>Tự nắn thẳng theo các đường đứng và ngang trong ảnh (⇧⌘L)</source>
      <translation>Straighten automatically from the vertical and horizontal lines in the photo (⇧⌘L)</translation>
    </message>
    <message>
      <source>Tự nắn thẳng ảnh nghiêng (chỉ khi chắc chắn)</source>
      <translation>Straighten tilted photos (only when certain)</translation>
    </message>
    <message>
      <source>Tự sang ảnh kế tiếp sau P / X</source>
      <translation>Move to the Next Photo after P / X</translation>
    </message>
    <message>
      <source>Tự xóa mụn, đốm nhỏ trên mặt; nếp nhăn và kính không bị đụng tới.</source>
      <translation>Removes blemishes and small spots on the face; wrinkles and glasses are left alone.</translation>
    </message>
    <message>
      <source>Tự đẩy thẻ nhớ ra để rút thẻ an toàn, chỉ khi mọi ảnh đã chép và kiểm tra xong.</source>
      <translation>Eject the card for safe removal, only when every photo was copied and checked.</translation>
    </message>
    <message>
      <source>Tự động</source>
      <translation>Auto</translation>
    </message>
    <message>
      <source>Tự động sửa ống kính</source>
      <translation>Auto lens correction</translation>
    </message>
    <message>
      <source>Vai</source>
      <translation>Shoulders</translation>
    </message>
    <message>
      <source>Vai rộng hơn (phải) hoặc hẹp hơn (trái).</source>
      <translation>Wider shoulders (right) or narrower ones (left).</translation>
    </message>
    <message>
      <source>Viền</source>
      <translation>Edge</translation>
    </message>
    <message>
      <source>Viền tối bắt đầu từ đâu: số nhỏ lan sâu vào giữa ảnh, số lớn chỉ ở sát góc.</source>
      <translation>Where the vignette starts: low values reach deep into the middle, high values stay in the corners.</translation>
    </message>
    <message>
      <source>Viền tối/sáng</source>
      <translation>Vignette</translation>
    </message>
    <message>
      <source>Vàng</source>
      <translation>Yellow</translation>
    </message>
    <message>
      <source>Vàng – lễ trọng</source>
      <translation>Gold – solemnities</translation>
    </message>
    <message>
      <source>Ví dụ: </source>
      <translation>Example: </translation>
    </message>
    <message>
      <source>Ví dụ: Lễ Bổn mạng giáo xứ</source>
      <translation>e.g. Parish feast day</translation>
    </message>
    <message>
      <source>Ví dụ: Thánh lễ nhà thờ trắng</source>
      <translation>For example: White church mass</translation>
    </message>
    <message>
      <source>Vùng cháy sáng</source>
      <translation>Blown highlights</translation>
    </message>
    <message>
      <source>Vùng cháy/đen</source>
      <translation>Clipped areas</translation>
    </message>
    <message>
      <source>Vùng sáng</source>
      <translation>Highlights</translation>
    </message>
    <message>
      <source>Vùng sáng %lld để lấy lại chi tiết</source>
      <translation>Highlights %lld to recover detail</translation>
    </message>
    <message>
      <source>Vùng sáng (áo lễ, tường trắng)</source>
      <translation>Bright areas (vestments, white walls)</translation>
    </message>
    <message>
      <source>Vùng tròn</source>
      <translation>Radial gradient</translation>
    </message>
    <message>
      <source>Vùng tối</source>
      <translation>Shadows</translation>
    </message>
    <message>
      <source>Vùng tối +%lld để mở bóng râm</source>
      <translation>Shadows +%lld to open up the shade</translation>
    </message>
    <message>
      <source>Vùng tối giữ được chi tiết.</source>
      <translation>Shadows keep their detail.</translation>
    </message>
    <message>
      <source>Vùng tối góc</source>
      <translation>Vignette area</translation>
    </message>
    <message>
      <source>Vùng tối hơi bí, chi tiết trong bóng râm khó thấy.</source>
      <translation>Shadows are a little blocked; detail in the shade is hard to see.</translation>
    </message>
    <message>
      <source>Vùng tối xanh, da ấm, như phim chiếu rạp</source>
      <translation>Teal shadows, warm skin, like a feature film</translation>
    </message>
    <message>
      <source>Vẫn chỉnh tay thêm được ở các mục bên dưới.</source>
      <translation>You can still adjust further in the sections below.</translation>
    </message>
    <message>
      <source>Vật. Bấm để giữ hoặc bỏ khỏi ảnh tách.</source>
      <translation>Object. Click to keep it in or drop it from the cut-out.</translation>
    </message>
    <message>
      <source>Vết gấp, rách, mất góc: dùng cọ trong mục "Xóa vết, vật thừa" (thẻ Sửa ảnh) để vá từng chỗ. Nên cắt bỏ viền máy scan trước khi phục hồi tự động.</source>
      <translation>Folds, tears, missing corners: use the brush in "Remove spots and objects" (Fix tab) to patch each spot. Crop the scanner border away before the automatic restoration.</translation>
    </message>
    <message>
      <source>Vị trí</source>
      <translation>Places</translation>
    </message>
    <message>
      <source>Vị trí</source>
      <comment>watermark corner</comment>
      <translation>Position</translation>
    </message>
    <message>
      <source>Vị trí GPS</source>
      <translation>GPS location</translation>
    </message>
    <message>
      <source>Vị trí chủ thể</source>
      <translation>Subject position</translation>
    </message>
    <message>
      <source>Vừa khung</source>
      <translation>Fit</translation>
    </message>
    <message>
      <source>Vừa khung  (⌘0)</source>
      <translation>Fit  (⌘0)</translation>
    </message>
    <message>
      <source>Xanh dương</source>
      <translation>Blue</translation>
    </message>
    <message>
      <source>Xanh lá</source>
      <translation>Green</translation>
    </message>
    <message>
      <source>Xanh lá – Mùa Thường niên</source>
      <translation>Green – Ordinary Time</translation>
    </message>
    <message>
      <source>Xanh ngọc</source>
      <translation>Aqua</translation>
    </message>
    <message>
      <source>Xem</source>
      <translation>View</translation>
    </message>
    <message>
      <source>Xem %lld ảnh</source>
      <translation type="vanished">Show %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Xem %n ảnh</source>
      <translation>
        <numerusform>Show %n photo</numerusform>
        <numerusform>Show %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Xem báo cáo</source>
      <translation>View Report</translation>
    </message>
    <message>
      <source>Xem cả %lld mục đã tốt</source>
      <translation>Show all %lld items that are fine</translation>
    </message>
    <message>
      <source>Xem nhanh ảnh gốc</source>
      <translation>Glance at the original</translation>
    </message>
    <message>
      <source>Xem thêm %lld thay đổi</source>
      <translation>Show %lld more changes</translation>
    </message>
    <message>
      <source>Xem và di chuyển</source>
      <translation>Viewing and moving</translation>
    </message>
    <message>
      <source>Xem vị trí trên bản đồ</source>
      <translation>Show on Map</translation>
    </message>
    <message>
      <source>Xem ảnh gốc</source>
      <translation>View the original</translation>
    </message>
    <message>
      <source>Xem ảnh gốc  (\)</source>
      <translation>Show Original  (\)</translation>
    </message>
    <message>
      <source>Xem ảnh gốc và ảnh đang chỉnh</source>
      <translation>View the original and the current edit</translation>
    </message>
    <message>
      <source>Xem ảnh đang chỉnh</source>
      <translation>View the current edit</translation>
    </message>
    <message>
      <source>Xem ảnh đã chỉnh  (\)</source>
      <translation>Show Edited  (\)</translation>
    </message>
    <message>
      <source>Xoay</source>
      <translation>Rotate</translation>
    </message>
    <message>
      <source>Xoay phải 90°</source>
      <translation>Rotate Right 90°</translation>
    </message>
    <message>
      <source>Xoay phải 90° (⌘])</source>
      <translation>Rotate right 90° (⌘])</translation>
    </message>
    <message>
      <source>Xoay trái / phải 90°</source>
      <translation>Rotate left / right 90°</translation>
    </message>
    <message>
      <source>Xoay trái 90°</source>
      <translation>Rotate Left 90°</translation>
    </message>
    <message>
      <source>Xoay trái 90° (⌘[)</source>
      <translation>Rotate left 90° (⌘[)</translation>
    </message>
    <message>
      <source>Xoay ảnh một góc rồi in góc mà bộ tìm đường chân trời đề nghị để cân lại.</source>
      <translation>Turns an image by an angle, then prints the angle the horizon finder proposes to level it again.</translation>
    </message>
    <message>
      <source>Xoay ảnh để đường chân trời, cột nhà thờ thẳng đứng. Nắn tự động: ⇧⌘L.</source>
      <translation>Rotates the photo so the horizon and columns stand straight. Auto Straighten: ⇧⌘L.</translation>
    </message>
    <message>
      <source>Xong</source>
      <translation>Done</translation>
    </message>
    <message>
      <source>Xong %lld/%lld ảnh</source>
      <translation type="vanished">Done %lld/%lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Xong %lld/%n ảnh</source>
      <translation>
        <numerusform>Done %lld/%n photo</numerusform>
        <numerusform>Done %lld/%n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Xong cắt khung  (R)</source>
      <translation>Finish Cropping  (R)</translation>
    </message>
    <message>
      <source>Xong vùng này</source>
      <translation>Done with this region</translation>
    </message>
    <message>
      <source>Xong: chép %lld ảnh, bỏ qua %lld ảnh đã có.</source>
      <translation type="vanished">Done: copied %lld photos, skipped %lld already there.</translation>
    </message>
    <message numerus="yes">
      <source>Xong: chép %n ảnh, bỏ qua %lld ảnh đã có.</source>
      <translation>
        <numerusform>Done: copied %n photo, skipped %lld already there.</numerusform>
        <numerusform>Done: copied %n photos, skipped %lld already there.</numerusform>
      </translation>
    </message>
    <message>
      <source>Xuất</source>
      <translation>Export</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh</source>
      <translation type="vanished">Export %lld photos</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh theo công thức (lưu trữ, Facebook, Zalo…)…</source>
      <translation type="vanished">Export %lld photos with recipes (archive, Facebook, Zalo…)…</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh × %lld công thức</source>
      <translation type="vanished">Export %lld photos × %lld recipes</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh đang chọn…</source>
      <translation type="vanished">Export %lld Selected Photos…</translation>
    </message>
    <message>
      <source>Xuất %lld ảnh…</source>
      <translation type="vanished">Export %lld photos…</translation>
    </message>
    <message numerus="yes">
      <source>Xuất %n ảnh</source>
      <translation>
        <numerusform>Export %n photo</numerusform>
        <numerusform>Export %n photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Xuất %n ảnh theo công thức (lưu trữ, Facebook, Zalo…)…</source>
      <translation>
        <numerusform>Export %n photo with recipes (archive, Facebook, Zalo…)…</numerusform>
        <numerusform>Export %n photos with recipes (archive, Facebook, Zalo…)…</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Xuất %n ảnh × %@</source>
      <translation>
        <numerusform>Export %n photo × %@</numerusform>
        <numerusform>Export %n photos × %@</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Xuất %n ảnh đang chọn…</source>
      <translation>
        <numerusform>Export %n Selected Photo…</numerusform>
        <numerusform>Export %n Selected Photos…</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Xuất %n ảnh…</source>
      <translation>
        <numerusform>Export %n photo…</numerusform>
        <numerusform>Export %n photos…</numerusform>
      </translation>
    </message>
    <message>
      <source>Xuất PNG hoặc TIFF để giữ nền trong suốt (JPEG sẽ lót nền trắng).</source>
      <translation>Export PNG or TIFF to keep the background transparent (JPEG gets a white background).</translation>
    </message>
    <message>
      <source>Xuất các ảnh đang chọn…</source>
      <translation>Export Selected Photos…</translation>
    </message>
    <message>
      <source>Xuất nhanh %lld ảnh đang chọn…</source>
      <translation type="vanished">Quick Export %lld Selected Photos…</translation>
    </message>
    <message numerus="yes">
      <source>Xuất nhanh %n ảnh đang chọn…</source>
      <translation>
        <numerusform>Quick Export %n Selected Photo…</numerusform>
        <numerusform>Quick Export %n Selected Photos…</numerusform>
      </translation>
    </message>
    <message>
      <source>Xuất theo công thức</source>
      <translation>Export with recipes</translation>
    </message>
    <message>
      <source>Xuất vào đây</source>
      <translation>Export here</translation>
    </message>
    <message>
      <source>Xuất ảnh</source>
      <translation>Export Photo</translation>
    </message>
    <message>
      <source>Xuất ảnh / xuất các ảnh đang chọn</source>
      <translation>Export photo / export selected photos</translation>
    </message>
    <message>
      <source>Xuất ảnh này…</source>
      <translation>Export This Photo…</translation>
    </message>
    <message>
      <source>Xuất ảnh đang mở…</source>
      <translation>Export Open Photo…</translation>
    </message>
    <message>
      <source>Xuất ảnh: ảnh đang mở, nhiều ảnh theo công thức (nhiều cỡ, logo, đặt tên tự động), hoặc bảng xem thử PDF</source>
      <translation>Export photos: the open photo, many photos with recipes (several sizes, logo, automatic names), or a PDF proof sheet</translation>
    </message>
    <message>
      <source>Xuất ảnh…</source>
      <translation>Export Photo…</translation>
    </message>
    <message>
      <source>Xóa</source>
      <translation>Delete</translation>
    </message>
    <message>
      <source>Xóa bản này</source>
      <translation>Delete this snapshot</translation>
    </message>
    <message>
      <source>Xóa bản “%@”? Không hoàn tác được.</source>
      <translation>Delete snapshot “%@”? This cannot be undone.</translation>
    </message>
    <message>
      <source>Xóa bụi cảm biến, vết bẩn, vật thừa trong ảnh. %lld chỗ đã xóa.</source>
      <translation>Removes sensor dust, stains and stray objects. %lld areas removed.</translation>
    </message>
    <message>
      <source>Xóa hết</source>
      <translation>Clear all</translation>
    </message>
    <message>
      <source>Xóa khóa đã lưu</source>
      <translation>Delete the saved key</translation>
    </message>
    <message>
      <source>Xóa lớp</source>
      <translation>Delete layer</translation>
    </message>
    <message>
      <source>Xóa mô hình</source>
      <translation>Delete the model</translation>
    </message>
    <message>
      <source>Xóa mô hình AI xóa vật thể</source>
      <translation>Delete the object-removal AI model</translation>
    </message>
    <message>
      <source>Xóa mô hình AI xóa vật thể khỏi máy? Muốn dùng lại phải tải lại.</source>
      <translation>Delete the object-removal AI model from this computer? To use it again you will have to download it again.</translation>
    </message>
    <message>
      <source>Xóa mô hình “%@” khỏi máy?</source>
      <translation>Delete the model “%@” from this computer?</translation>
    </message>
    <message>
      <source>Xóa mẫu</source>
      <translation>Delete Template</translation>
    </message>
    <message>
      <source>Xóa mẫu “%@”?</source>
      <translation>Delete the template “%@”?</translation>
    </message>
    <message>
      <source>Xóa mọi nét đã tô của lớp này để tô lại từ đầu.</source>
      <translation>Delete every stroke painted on this layer, to paint again from scratch.</translation>
    </message>
    <message>
      <source>Xóa mụn</source>
      <translation>Blemishes</translation>
    </message>
    <message>
      <source>Xóa nét vẽ</source>
      <translation>Clear strokes</translation>
    </message>
    <message>
      <source>Xóa nếp nhăn</source>
      <translation>Wrinkles</translation>
    </message>
    <message>
      <source>Xóa preset</source>
      <translation>Delete preset</translation>
    </message>
    <message>
      <source>Xóa vết xước mảnh và đốm bụi.</source>
      <translation>Remove thin scratches and dust spots.</translation>
    </message>
    <message>
      <source>Xóa vết xước và bụi trên ảnh scan.</source>
      <translation>Removes scratches and dust from a scan.</translation>
    </message>
    <message>
      <source>Xóa vết, vật thừa</source>
      <translation>Remove spots and objects</translation>
    </message>
    <message>
      <source>Xóa xước, bụi</source>
      <translation>Scratch, dust</translation>
    </message>
    <message>
      <source>Xóa ô tìm kiếm.</source>
      <translation>Clear the search field.</translation>
    </message>
    <message>
      <source>Xếp các ảnh theo độ giống với một khuôn mặt trong ảnh mẫu.</source>
      <translation>Ranks photos by how close they come to one face of a reference photo.</translation>
    </message>
    <message>
      <source>Yêu cầu cho vùng đã khoanh: </source>
      <translation>Request for the marked area: </translation>
    </message>
    <message>
      <source>Yêu cầu: </source>
      <translation>Request: </translation>
    </message>
    <message>
      <source>Zalo / tin nhắn</source>
      <translation>Zalo / messages</translation>
    </message>
    <message>
      <source>[&lt;thư mục ảnh&gt; | &lt;ảnh&gt;]</source>
      <translation>[&lt;photo folder&gt; | &lt;photo&gt;]</translation>
    </message>
    <message>
      <source>bù sáng %+.1f EV</source>
      <translation>exposure compensation %+.1f EV</translation>
    </message>
    <message>
      <source>bản chép khác dung lượng</source>
      <translation>the copy's size differs</translation>
    </message>
    <message>
      <source>bản chép khác nội dung (SHA-256)</source>
      <translation>the copy's content differs (SHA-256)</translation>
    </message>
    <message>
      <source>bản dự phòng: </source>
      <translation>backup copy: </translation>
    </message>
    <message>
      <source>bệt, mất tương phản</source>
      <translation>flat, lost contrast</translation>
    </message>
    <message>
      <source>bớt màu cho tự nhiên</source>
      <translation>less colour for a natural look</translation>
    </message>
    <message>
      <source>bớt sáng để không cháy</source>
      <translation>darker so nothing blows out</translation>
    </message>
    <message>
      <source>cam</source>
      <translation>orange</translation>
    </message>
    <message>
      <source>cháy sáng</source>
      <translation>blown</translation>
    </message>
    <message>
      <source>chân dung</source>
      <translation>portrait</translation>
    </message>
    <message>
      <source>chưa chọn</source>
      <translation>none chosen</translation>
    </message>
    <message>
      <source>chưa có mã kiểm tra cho tệp %@ nên chưa thể cài</source>
      <translation>no checksum is known yet for the file %@, so it cannot be installed</translation>
    </message>
    <message>
      <source>chưa lưu</source>
      <translation>not saved</translation>
    </message>
    <message>
      <source>chưa điền ô “%@” trong cài đặt Trợ lý AI</source>
      <translation>the “%@” field in the AI assistant settings is empty</translation>
    </message>
    <message>
      <source>chưa đặt địa chỉ máy AI trong cài đặt “ai.url”</source>
      <translation type="vanished">no AI machine address is set in the “ai.url” setting</translation>
    </message>
    <message>
      <source>chế độ </source>
      <translation>mode </translation>
    </message>
    <message>
      <source>chỉ chỉnh nhỏ</source>
      <translation>only small changes</translation>
    </message>
    <message>
      <source>chỉnh cho đẹp, hợp với phần còn lại</source>
      <translation>make it look good and match the rest</translation>
    </message>
    <message>
      <source>chỉnh cân bằng</source>
      <translation>balanced</translation>
    </message>
    <message>
      <source>chỉnh tay (M)</source>
      <translation>manual (M)</translation>
    </message>
    <message>
      <source>chứng chỉ bảo mật của máy chủ không hợp lệ</source>
      <translation>the server's security certificate is not valid</translation>
    </message>
    <message>
      <source>cách nhau bằng dấu phẩy, Return để lưu</source>
      <translation>separated by commas, Return saves</translation>
    </message>
    <message>
      <source>cân bằng trắng cố định (máy tự đặt theo từng ảnh)</source>
      <translation>fixed white balance (set per photo instead)</translation>
    </message>
    <message>
      <source>cân bằng trắng theo ảnh</source>
      <translation>white balance from the photo</translation>
    </message>
    <message>
      <source>cân bằng trắng tự động</source>
      <translation>auto white balance</translation>
    </message>
    <message>
      <source>cân bằng trắng đặt tay</source>
      <translation>manual white balance</translation>
    </message>
    <message>
      <source>câu tóm tắt cho tin bài</source>
      <translation>one-line summary for a news story</translation>
    </message>
    <message>
      <source>còn </source>
      <translation>still </translation>
    </message>
    <message>
      <source>còn: </source>
      <translation>left: </translation>
    </message>
    <message>
      <source>có flash</source>
      <translation>flash</translation>
    </message>
    <message>
      <source>có mảng trời / cửa sáng (chuẩn: không có)</source>
      <translation>sky or bright window (base: none)</translation>
    </message>
    <message>
      <source>có một giá trị dài hơn mọi giá trị một dự án có thể có (tối đa %@ byte).</source>
      <translation>it has a value longer than any value a project can hold (at most %@ bytes).</translation>
    </message>
    <message>
      <source>có một đường dẫn dài hơn mọi đường dẫn hệ thống có thể có (tối đa %@ byte).</source>
      <translation>it has a path longer than any path the system can hold (at most %@ bytes).</translation>
    </message>
    <message>
      <source>có quá nhiều bản chụp nhanh (tối đa %@).</source>
      <translation>it has too many snapshots (at most %@).</translation>
    </message>
    <message>
      <source>có quá nhiều giá trị dữ liệu (tối đa %@).</source>
      <translation>it holds too many data values (at most %@).</translation>
    </message>
    <message>
      <source>có quá nhiều văn bản, như từ khóa và chú thích (tối đa %@).</source>
      <translation>it holds too many texts, such as keywords and captions (at most %@).</translation>
    </message>
    <message>
      <source>có quá nhiều ảnh (tối đa %@).</source>
      <translation>it has too many photos (at most %@).</translation>
    </message>
    <message>
      <source>có đèn flash</source>
      <translation>flash fired</translation>
    </message>
    <message>
      <source>cỡ gốc</source>
      <translation>original size</translation>
    </message>
    <message>
      <source>cứu vùng sáng %lld</source>
      <translation>highlights recovered %lld</translation>
    </message>
    <message>
      <source>da mặt đỏ</source>
      <translation>red skin</translation>
    </message>
    <message>
      <source>giáo xứ, nhà thờ…</source>
      <translation>parish, church…</translation>
    </message>
    <message>
      <source>giảm sáng người </source>
      <translation>people darker </translation>
    </message>
    <message>
      <source>giữ nguyên chỉnh tay</source>
      <translation>hand edit kept</translation>
    </message>
    <message>
      <source>hơi lạnh (ám xanh)</source>
      <translation>slightly cool (blue cast)</translation>
    </message>
    <message>
      <source>hơi ấm (ám vàng)</source>
      <translation>slightly warm (yellow cast)</translation>
    </message>
    <message>
      <source>hồ sơ màu %@</source>
      <translation>colour profile %@</translation>
    </message>
    <message>
      <source>hồng</source>
      <translation>pink</translation>
    </message>
    <message>
      <source>hợp máy này</source>
      <translation>suits this computer</translation>
    </message>
    <message>
      <source>không còn thấy tệp ảnh</source>
      <translation>the photo file is gone</translation>
    </message>
    <message>
      <source>không còn tên tệp trống trong thư mục xuất</source>
      <translation>no free file name is left in the output folder</translation>
    </message>
    <message>
      <source>không có JSON</source>
      <translation>no JSON</translation>
    </message>
    <message>
      <source>không có quyền ghi vào thư mục</source>
      <translation>no permission to write to the folder</translation>
    </message>
    <message>
      <source>không có quyền ghi vào thư mục mô hình</source>
      <translation type="vanished">no permission to write to the models folder</translation>
    </message>
    <message>
      <source>không có thư mục xuất “%@”</source>
      <translation>the output folder “%@” does not exist</translation>
    </message>
    <message>
      <source>không flash</source>
      <translation>no flash</translation>
    </message>
    <message>
      <source>không ghi được dữ liệu nhận về</source>
      <translation>the received data could not be written</translation>
    </message>
    <message>
      <source>không ghi được tệp “%@”</source>
      <translation>could not write the file “%@”</translation>
    </message>
    <message>
      <source>không ghi được tệp “%@”: %@</source>
      <translation>could not write the file “%@”: %@</translation>
    </message>
    <message>
      <source>không ghi được vào thư mục xuất “%@” (không có quyền ghi hoặc ổ đĩa chỉ cho đọc)</source>
      <translation>cannot write to the output folder “%@” (no write permission, or the disk is read-only)</translation>
    </message>
    <message>
      <source>không kết nối được máy chủ</source>
      <translation>cannot connect to the server</translation>
    </message>
    <message>
      <source>không lưu được</source>
      <translation>could not be stored</translation>
    </message>
    <message>
      <source>không mở được ảnh</source>
      <translation>could not open the photo</translation>
    </message>
    <message>
      <source>không phải tệp ảnh</source>
      <translation>not a photo file</translation>
    </message>
    <message>
      <source>không tạo được thư mục “%@”: %@</source>
      <translation>could not create the folder “%@”: %@</translation>
    </message>
    <message>
      <source>không tạo được tệp trong thư mục “%@”: %@</source>
      <translation>could not create a file in the folder “%@”: %@</translation>
    </message>
    <message>
      <source>không tải được tệp %@: %@</source>
      <translation>could not download %@: %@</translation>
    </message>
    <message>
      <source>không xuất được ảnh</source>
      <translation>could not export the photo</translation>
    </message>
    <message>
      <source>không xuất được “%@”: %@</source>
      <translation>could not export “%@”: %@</translation>
    </message>
    <message>
      <source>không đọc lại được để kiểm tra</source>
      <translation>could not be read back for checking</translation>
    </message>
    <message>
      <source>không đọc được</source>
      <translation>could not be read</translation>
    </message>
    <message>
      <source>không đọc được tệp ảnh</source>
      <translation>could not read the photo file</translation>
    </message>
    <message>
      <source>không đủ chỗ trống trên ổ đĩa (cần %@ MB, còn %@ MB)</source>
      <translation>not enough free disk space (%@ MB needed, %@ MB free)</translation>
    </message>
    <message>
      <source>khớp sẵn</source>
      <translation>already matching</translation>
    </message>
    <message>
      <source>làm mịn da nhẹ</source>
      <translation>gentle skin smoothing</translation>
    </message>
    <message>
      <source>làm nét %lld</source>
      <translation>sharpening %lld</translation>
    </message>
    <message>
      <source>làm nét %lld, giảm nhiễu %lld (ISO %lld)</source>
      <translation>sharpening %lld, noise reduction %lld (ISO %lld)</translation>
    </message>
    <message>
      <source>làm nét, giảm nhiễu (máy tự đặt theo ISO)</source>
      <translation>sharpening, noise reduction (set by ISO instead)</translation>
    </message>
    <message>
      <source>làm sáng người </source>
      <translation>people brighter </translation>
    </message>
    <message>
      <source>lỗi ghi tệp</source>
      <translation>file write error</translation>
    </message>
    <message>
      <source>lỗi ghi tệp (%@)</source>
      <translation>file write error (%@)</translation>
    </message>
    <message>
      <source>lỗi ghi tệp (mã %@)</source>
      <translation type="vanished">file write error (code %@)</translation>
    </message>
    <message>
      <source>lớp</source>
      <translation>layers</translation>
    </message>
    <message>
      <source>lớp mặt nạ</source>
      <translation>mask layers</translation>
    </message>
    <message>
      <source>màu gốc %@</source>
      <translation>%@ colours</translation>
    </message>
    <message>
      <source>màu nhạt hơn</source>
      <translation>less colourful</translation>
    </message>
    <message>
      <source>màu quá rực</source>
      <translation>oversaturated</translation>
    </message>
    <message>
      <source>màu rực hơn</source>
      <translation>more colourful</translation>
    </message>
    <message>
      <source>mát hơn %lld</source>
      <translation>cooler by %lld</translation>
    </message>
    <message>
      <source>mát hơn để khớp màu trắng</source>
      <translation>cooler to match the white</translation>
    </message>
    <message>
      <source>máy chủ chuyển hướng quá nhiều lần</source>
      <translation>the server redirected too many times</translation>
    </message>
    <message>
      <source>máy chủ chuyển hướng sang một địa chỉ không được phép</source>
      <translation>the server redirected to an address that is not allowed</translation>
    </message>
    <message>
      <source>máy chủ gửi dữ liệu quá chậm</source>
      <translation>the server sends data too slowly</translation>
    </message>
    <message>
      <source>máy chủ gửi nhiều dữ liệu hơn mức cho phép</source>
      <translation>the server sent more data than allowed</translation>
    </message>
    <message>
      <source>máy chủ gửi tệp %@ lớn hơn kích thước đã định</source>
      <translation>the server sent more of %@ than its expected size</translation>
    </message>
    <message>
      <source>máy chủ gửi tệp %@ quá chậm (trung bình dưới %@ KB mỗi giây), nên đã dừng tải; hãy thử lại sau</source>
      <translation>the server sent %@ too slowly (under %@ KB a second on average), so the download was stopped; try again later</translation>
    </message>
    <message>
      <source>máy chủ không trả lời trong thời gian chờ</source>
      <translation>the server did not answer in time</translation>
    </message>
    <message>
      <source>máy chủ trả lời không đúng giao thức HTTP</source>
      <translation>the server's reply does not follow the HTTP protocol</translation>
    </message>
    <message>
      <source>máy chủ trả mã %@</source>
      <translation>the server answered with status %@</translation>
    </message>
    <message>
      <source>máy đòi khóa truy cập hoặc từ chối yêu cầu (mã %lld)</source>
      <translation>the machine wants an access key or refuses the request (code %lld)</translation>
    </message>
    <message>
      <source>máy đặt %lldK (chuẩn %lldK)</source>
      <translation>camera set %lldK (base %lldK)</translation>
    </message>
    <message>
      <source>máy ảnh</source>
      <translation>camera</translation>
    </message>
    <message>
      <source>mã %lld</source>
      <translation>code %lld</translation>
    </message>
    <message>
      <source>mô hình %@ không chạy được trên máy này</source>
      <translation>the model %@ cannot run on this computer</translation>
    </message>
    <message>
      <source>mặt quá sáng</source>
      <translation>face too bright</translation>
    </message>
    <message>
      <source>mặt tối</source>
      <translation>face dark</translation>
    </message>
    <message>
      <source>mỗi nhóm sẽ được chỉnh lại preset riêng</source>
      <translation>each group will get its own refitted preset</translation>
    </message>
    <message>
      <source>mỗi nhóm đã có preset chỉnh lại riêng</source>
      <translation>each group has its own refitted preset</translation>
    </message>
    <message>
      <source>mờ nét</source>
      <translation>blurry</translation>
    </message>
    <message>
      <source>mở vùng tối +%lld</source>
      <translation>shadows opened +%lld</translation>
    </message>
    <message>
      <source>mở vùng đen</source>
      <translation>opened the shadows</translation>
    </message>
    <message>
      <source>ngoài trời</source>
      <translation>outdoors</translation>
    </message>
    <message>
      <source>ngoài trời (chuẩn: trong nhà)</source>
      <translation>outdoors (base: indoors)</translation>
    </message>
    <message>
      <source>ngoài trời nắng</source>
      <translation>sunny outdoors</translation>
    </message>
    <message>
      <source>ngoài trời râm</source>
      <translation>outdoor shade</translation>
    </message>
    <message>
      <source>nhiệt độ màu %lldK</source>
      <translation>colour temperature %lldK</translation>
    </message>
    <message>
      <source>nhóm %lld</source>
      <translation>group %lld</translation>
    </message>
    <message>
      <source>như máy chụp</source>
      <translation>as shot</translation>
    </message>
    <message>
      <source>nhắm</source>
      <translation>closed</translation>
    </message>
    <message>
      <source>nhắm mắt</source>
      <translation>eyes closed</translation>
    </message>
    <message>
      <source>nâu</source>
      <translation>brown</translation>
    </message>
    <message>
      <source>nét cọ</source>
      <translation>brush strokes</translation>
    </message>
    <message>
      <source>nét cọ trong một lớp</source>
      <translation>brush strokes in one layer</translation>
    </message>
    <message>
      <source>nắn thẳng %@°</source>
      <translation>straightened %@°</translation>
    </message>
    <message>
      <source>nắng chiều ấm</source>
      <translation>warm evening sun</translation>
    </message>
    <message>
      <source>phong cách %@</source>
      <translation>look %@</translation>
    </message>
    <message>
      <source>phơi sáng </source>
      <translation>exposure </translation>
    </message>
    <message>
      <source>phơi sáng %+.2f EV</source>
      <translation>exposure %+.2f EV</translation>
    </message>
    <message>
      <source>phơi sáng riêng %+.2f EV</source>
      <translation>own exposure %+.2f EV</translation>
    </message>
    <message>
      <source>preset “%@”</source>
      <translation>preset “%@”</translation>
    </message>
    <message>
      <source>quá tối</source>
      <translation>too dark</translation>
    </message>
    <message>
      <source>sáng hơn</source>
      <translation>brighter</translation>
    </message>
    <message>
      <source>sáng hơn </source>
      <translation>brighter by </translation>
    </message>
    <message>
      <source>sáng thêm khuôn mặt</source>
      <translation>brighter faces</translation>
    </message>
    <message>
      <source>số sự kiện, số hồ sơ</source>
      <translation>event or case number</translation>
    </message>
    <message>
      <source>sửa méo ống kính</source>
      <translation>lens distortion correction</translation>
    </message>
    <message>
      <source>thiết lập đã chỉnh</source>
      <translation>changed settings</translation>
    </message>
    <message>
      <source>thiếu nội dung</source>
      <translation>content missing</translation>
    </message>
    <message>
      <source>thiếu sáng</source>
      <translation>low light</translation>
    </message>
    <message>
      <source>thư mục không tồn tại</source>
      <translation>the folder does not exist</translation>
    </message>
    <message>
      <source>trong nhà</source>
      <translation>indoors</translation>
    </message>
    <message>
      <source>trong nhà (chuẩn: ngoài trời)</source>
      <translation>indoors (base: outdoors)</translation>
    </message>
    <message>
      <source>trong nhà sáng màu</source>
      <translation>bright interior</translation>
    </message>
    <message>
      <source>trong trẻo, rõ nét hơn</source>
      <translation>clearer and crisper</translation>
    </message>
    <message>
      <source>trung tâm</source>
      <translation>centre-weighted</translation>
    </message>
    <message>
      <source>trầm hơn</source>
      <translation>moodier</translation>
    </message>
    <message>
      <source>trắng</source>
      <translation>white</translation>
    </message>
    <message>
      <source>tên tệp quá dài</source>
      <translation>the file name is too long</translation>
    </message>
    <message>
      <source>tím</source>
      <translation>purple</translation>
    </message>
    <message>
      <source>tính như ISO %lld vì ảnh được kéo sáng</source>
      <translation>treated as ISO %lld because the photo was brightened</translation>
    </message>
    <message>
      <source>tương phản mạnh hơn</source>
      <translation>more contrast</translation>
    </message>
    <message>
      <source>tương phản nhẹ hơn</source>
      <translation>less contrast</translation>
    </message>
    <message>
      <source>tệp %@ đang được tải ở nơi khác, hãy đợi lần tải đó xong</source>
      <translation>the file %@ is being downloaded elsewhere; wait for that download to finish</translation>
    </message>
    <message>
      <source>tệp vượt quá kích thước tệp lớn nhất mà hệ thống cho phép</source>
      <translation>the file passes the largest file size the system allows</translation>
    </message>
    <message>
      <source>tệp ảnh bị hỏng hoặc thiếu dữ liệu</source>
      <translation>the photo file is damaged or incomplete</translation>
    </message>
    <message>
      <source>tệp ảnh rỗng</source>
      <translation>the photo file is empty</translation>
    </message>
    <message>
      <source>tối bí</source>
      <translation>crushed shadows</translation>
    </message>
    <message>
      <source>tối hơn </source>
      <translation>darker by </translation>
    </message>
    <message>
      <source>từng phần</source>
      <translation>partial</translation>
    </message>
    <message>
      <source>tự kiểm tra: </source>
      <translation>self-check: </translation>
    </message>
    <message>
      <source>tự kiểm đã sửa: </source>
      <translation>self-check fixed: </translation>
    </message>
    <message>
      <source>tự động (P)</source>
      <translation>program (P)</translation>
    </message>
    <message>
      <source>và %lld mục khác</source>
      <translation>and %lld more</translation>
    </message>
    <message>
      <source>vàng</source>
      <translation>yellow</translation>
    </message>
    <message>
      <source>ví dụ: Ban Truyền thông Giáo phận</source>
      <translation>e.g. Diocesan Communications Office</translation>
    </message>
    <message>
      <source>ví dụ: chỉ dùng cho tin nội bộ</source>
      <translation>e.g. for internal news only</translation>
    </message>
    <message>
      <source>ví dụ: phóng viên ảnh</source>
      <translation>e.g. photojournalist</translation>
    </message>
    <message>
      <source>vùng đổi màu trang phục</source>
      <translation>garment recolours</translation>
    </message>
    <message>
      <source>xanh dương</source>
      <translation>blue</translation>
    </message>
    <message>
      <source>xanh lá</source>
      <translation>green</translation>
    </message>
    <message>
      <source>xanh ngọc</source>
      <translation>teal</translation>
    </message>
    <message>
      <source>xám</source>
      <translation>grey</translation>
    </message>
    <message>
      <source>xám sáng</source>
      <translation>light grey</translation>
    </message>
    <message>
      <source>xóa vết nhỏ, giảm quầng thâm, sáng mắt nhẹ</source>
      <translation>small blemishes removed, dark circles reduced, eyes gently brightened</translation>
    </message>
    <message>
      <source>{ten} tên gốc · {so} số thứ tự · {ngay} ngày chụp · {du-an} tên dự án</source>
      <translation>{ten} original name · {so} sequence number · {ngay} capture date · {du-an} project name</translation>
    </message>
    <message>
      <source>© 2026 …</source>
      <translation>© 2026 …</translation>
    </message>
    <message>
      <source>© Ban truyền thông giáo xứ</source>
      <translation>© Parish communications team</translation>
    </message>
    <message>
      <source>· %lld ảnh</source>
      <translation type="vanished">· %lld photos</translation>
    </message>
    <message>
      <source>· %lld ảnh lỗi</source>
      <translation type="vanished">· %lld photos failed</translation>
    </message>
    <message numerus="yes">
      <source>· %n ảnh</source>
      <translation>
        <numerusform>· %n photo</numerusform>
        <numerusform>· %n photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>· %n ảnh lỗi</source>
      <translation>
        <numerusform>· %n photo failed</numerusform>
        <numerusform>· %n photos failed</numerusform>
      </translation>
    </message>
    <message>
      <source>Ám màu kính</source>
      <translation>Lens cast</translation>
    </message>
    <message>
      <source>Ánh nắng</source>
      <translation>Daylight</translation>
    </message>
    <message>
      <source>Ánh sáng</source>
      <translation>Light</translation>
    </message>
    <message>
      <source>Ánh sáng, màu, đường cong, chi tiết, ống kính, hiệu ứng</source>
      <translation>Light, colour, curve, detail, lens, effects</translation>
    </message>
    <message>
      <source>Ánh vàng ấm áp, thân mật; hợp ảnh trong nhà, chiều tà</source>
      <translation>Warm golden light, intimate; suits indoor and late-afternoon shots</translation>
    </message>
    <message>
      <source>Áp cho %lld ảnh</source>
      <translation type="vanished">Apply to %lld Photos</translation>
    </message>
    <message>
      <source>Áp cho %lld ảnh khác đang chọn (giữ cắt khung từng ảnh)</source>
      <translation type="vanished">Apply to %lld other selected photos (keeping each photo's crop)</translation>
    </message>
    <message>
      <source>Áp cho %lld ảnh đang chọn</source>
      <translation type="vanished">Apply to %lld selected photos</translation>
    </message>
    <message>
      <source>Áp cho %lld ảnh đang chọn: máy đo từng ảnh, cùng thông số áp y nguyên, khác thông số cân chỉnh lại, rồi báo cáo</source>
      <translation type="vanished">Apply to %lld selected photos: each photo is measured, alike shots get the preset as is, different ones get it refitted, then a report</translation>
    </message>
    <message numerus="yes">
      <source>Áp cho %n ảnh</source>
      <translation>
        <numerusform>Apply to %n Photo</numerusform>
        <numerusform>Apply to %n Photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Áp cho %n ảnh khác đang chọn (giữ cắt khung từng ảnh)</source>
      <translation>
        <numerusform>Apply to %n other selected photo (keeping its crop)</numerusform>
        <numerusform>Apply to %n other selected photos (keeping each photo's crop)</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Áp cho %n ảnh đang chọn</source>
      <translation>
        <numerusform>Apply to %n selected photo</numerusform>
        <numerusform>Apply to %n selected photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Áp cho %n ảnh đang chọn: máy đo từng ảnh, cùng thông số áp y nguyên, khác thông số cân chỉnh lại, rồi báo cáo</source>
      <translation>
        <numerusform>Apply to %n selected photo: each photo is measured, alike shots get the preset as is, different ones get it refitted, then a report</numerusform>
        <numerusform>Apply to %n selected photos: each photo is measured, alike shots get the preset as is, different ones get it refitted, then a report</numerusform>
      </translation>
    </message>
    <message>
      <source>Áp cho các ảnh đang chọn (chọn thêm ảnh trong Thư viện)</source>
      <translation>Apply to the selected photos (select more photos in the Library)</translation>
    </message>
    <message>
      <source>Áp dụng</source>
      <translation>Apply</translation>
    </message>
    <message>
      <source>Áp màu của preset, máy tự cân sáng tối và cân bằng trắng cho ảnh này</source>
      <translation>Apply the preset’s colour, fitting light and white balance to this photo</translation>
    </message>
    <message>
      <source>Áp phong cách %@ %@</source>
      <translation>Apply style %@ %@</translation>
    </message>
    <message>
      <source>Áp preset đã lưu hoặc preset Lightroom đã nhập (Thêm…). Preset nhập được tự cân sáng tối, cân bằng trắng cho từng ảnh; có thể tắt/bật hoặc gỡ.</source>
      <translation>Apply a saved preset or an imported Lightroom preset (Add…). Imported presets adapt exposure and white balance to each photo; they can be switched off and on or removed.</translation>
    </message>
    <message>
      <source>Áp sẵn một preset của tôi cho ảnh vừa nhập (vẫn chỉnh lại từng ảnh được sau đó).</source>
      <translation>Apply one of my presets to the imported photos (each can still be edited later).</translation>
    </message>
    <message>
      <source>Áp đúng các thông số đã lưu</source>
      <translation>Apply exactly the saved settings</translation>
    </message>
    <message>
      <source>Áp “%@” cho %lld ảnh</source>
      <translation type="vanished">Apply “%@” to %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Áp “%@” cho %n ảnh</source>
      <translation>
        <numerusform>Apply “%@” to %n photo</numerusform>
        <numerusform>Apply “%@” to %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Ô để trống có ghi “nhiều giá trị” sẽ giữ nguyên thông tin riêng của từng ảnh.</source>
      <translation>Empty fields marked “multiple values” keep each photo’s own metadata.</translation>
    </message>
    <message>
      <source>Ý nghĩa (để trống nếu không cần)</source>
      <translation>Meaning (leave empty if not needed)</translation>
    </message>
    <message>
      <source>ám màu</source>
      <translation>colour cast</translation>
    </message>
    <message>
      <source>ánh sáng vàng hơn</source>
      <translation>warmer light</translation>
    </message>
    <message>
      <source>ánh sáng xanh hơn</source>
      <translation>cooler light</translation>
    </message>
    <message>
      <source>Đang bật cọ xóa</source>
      <translation>Remove brush on</translation>
    </message>
    <message>
      <source>Đang chia sẻ %lld ảnh tại %@</source>
      <translation type="vanished">Sharing %lld photos at %@</translation>
    </message>
    <message numerus="yes">
      <source>Đang chia sẻ %n ảnh tại %@</source>
      <translation>
        <numerusform>Sharing %n photo at %@</numerusform>
        <numerusform>Sharing %n photos at %@</numerusform>
      </translation>
    </message>
    <message>
      <source>Đang chuẩn bị mô hình…</source>
      <translation>Preparing the model…</translation>
    </message>
    <message>
      <source>Đang chuẩn bị ảnh (%lld/%lld)…</source>
      <translation>Preparing photos (%lld/%lld)…</translation>
    </message>
    <message>
      <source>Đang chép %lld/%lld…</source>
      <translation>Copying %lld/%lld…</translation>
    </message>
    <message>
      <source>Đang chỉnh %lld/%lld người</source>
      <translation>Editing %lld/%lld people</translation>
    </message>
    <message>
      <source>Đang chỉnh mọi người (%lld)</source>
      <translation>Editing everyone (%lld)</translation>
    </message>
    <message>
      <source>Đang chọn (%lld)</source>
      <translation>Selected (%lld)</translation>
    </message>
    <message>
      <source>Đang chờ máy</source>
      <translation>Waiting for camera</translation>
    </message>
    <message>
      <source>Đang chụp nối máy: tên máy và số ảnh đã nhận. Bấm để mở bảng chụp nối.</source>
      <translation>Tethering: camera name and photos received. Click to open the tether panel.</translation>
    </message>
    <message>
      <source>Đang dùng</source>
      <translation>In use</translation>
    </message>
    <message>
      <source>Đang dùng hồ sơ ống kính trong file RAW.</source>
      <translation>Using the lens profile in the RAW file.</translation>
    </message>
    <message>
      <source>Đang dựng ảnh cỡ gốc…</source>
      <translation>Rendering at full size…</translation>
    </message>
    <message>
      <source>Đang dựng ảnh cỡ gốc… %1%</source>
      <translation>Rendering at full size… %1%</translation>
    </message>
    <message>
      <source>Đang dựng ảnh cỡ thật… %1%</source>
      <translation type="vanished" />
    </message>
    <message>
      <source>Đang gửi quá nhiều yêu cầu hoặc hết hạn mức (429). Thử lại sau ít phút.</source>
      <translation>Too many requests or the quota is used up (429). Try again in a few minutes.</translation>
    </message>
    <message>
      <source>Đang hiện: %@ — %lld ảnh</source>
      <translation type="vanished">Showing: %@ — %lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Đang hiện: %@ — %n ảnh</source>
      <translation>
        <numerusform>Showing: %@ — %n photo</numerusform>
        <numerusform>Showing: %@ — %n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Đang khởi động AI trên máy…</source>
      <translation>Starting on-device AI…</translation>
    </message>
    <message>
      <source>Đang làm %lld/%lld…</source>
      <translation>Working %lld/%lld…</translation>
    </message>
    <message>
      <source>Đang mở</source>
      <translation>Open now</translation>
    </message>
    <message>
      <source>Đang mở ảnh…</source>
      <translation>Opening photo…</translation>
    </message>
    <message>
      <source>Đang phân tích ảnh…</source>
      <translation>Analysing the photo…</translation>
    </message>
    <message>
      <source>Đang so “%@” (trái) với cách chỉnh hiện tại (phải)</source>
      <translation>Comparing “%@” (left) with the current edit (right)</translation>
    </message>
    <message>
      <source>Đang theo dõi %@ – ảnh mới sẽ tự hiện</source>
      <translation>Watching %@ – new photos will appear by themselves</translation>
    </message>
    <message>
      <source>Đang tìm bản cập nhật…</source>
      <translation>Checking for updates…</translation>
    </message>
    <message>
      <source>Đang tìm các vật trong ảnh…</source>
      <translation>Looking for the things in the photo…</translation>
    </message>
    <message>
      <source>Đang tìm khuôn mặt…</source>
      <translation>Looking for faces…</translation>
    </message>
    <message>
      <source>Đang tìm máy ảnh… Cắm cáp USB và bật máy ảnh.</source>
      <translation>Looking for a camera… Plug in the USB cable and switch the camera on.</translation>
    </message>
    <message>
      <source>Đang tìm…</source>
      <translation>Searching…</translation>
    </message>
    <message>
      <source>Đang tô sửa vùng</source>
      <translation>Painting the area</translation>
    </message>
    <message>
      <source>Đang tô vùng cho AI</source>
      <translation>Painting the region for the AI</translation>
    </message>
    <message>
      <source>Đang tải AI tách người (SAM)…</source>
      <translation>Downloading the people-separation AI (SAM)…</translation>
    </message>
    <message>
      <source>Đang tải Quillframe %@…</source>
      <translation>Downloading Quillframe %@…</translation>
    </message>
    <message>
      <source>Đang tải mô hình AI xóa vật thể…</source>
      <translation>Downloading the object-removal AI model…</translation>
    </message>
    <message>
      <source>Đang tắt</source>
      <translation>Off</translation>
    </message>
    <message>
      <source>Đang xuất ảnh…</source>
      <translation type="vanished">Exporting photo…</translation>
    </message>
    <message>
      <source>Đang xuất ảnh… %1%</source>
      <translation>Exporting photo… %1%</translation>
    </message>
    <message>
      <source>Đang xuất “%@”…</source>
      <translation>Exporting “%@”…</translation>
    </message>
    <message>
      <source>Đang áp %lld/%lld</source>
      <translation>Applying %lld/%lld</translation>
    </message>
    <message>
      <source>Đang áp “%@” và cân chỉnh theo ảnh này…</source>
      <translation>Applying “%@” and fitting it to this photo…</translation>
    </message>
    <message>
      <source>Đang đo %lld/%lld ảnh</source>
      <translation type="vanished">Measuring %lld/%lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Đang đo %lld/%n ảnh</source>
      <translation>
        <numerusform>Measuring %lld/%n photo</numerusform>
        <numerusform>Measuring %lld/%n photos</numerusform>
      </translation>
    </message>
    <message>
      <source>Đang đọc ảnh…</source>
      <translation>Reading photos…</translation>
    </message>
    <message>
      <source>Đen trắng</source>
      <translation>Black &amp; white</translation>
    </message>
    <message>
      <source>Đen trắng tương phản; hợp chân dung, khoảnh khắc</source>
      <translation>High-contrast black and white; suits portraits and candid moments</translation>
    </message>
    <message>
      <source>Điền cùng lúc các thông tin hay dùng (tác giả, bản quyền, ghi công…) từ một mẫu đã lưu. Từ khóa của mẫu được thêm vào, không thay từ khóa cũ.</source>
      <translation>Fill the usual metadata (author, copyright, credit…) at once from a saved template. The template’s keywords are added, the old keywords stay.</translation>
    </message>
    <message>
      <source>Điền sẵn tác giả, bản quyền, ghi công… cho mọi ảnh vừa nhập. Tạo mẫu trong thẻ Thông tin của ảnh.</source>
      <translation>Fill in author, copyright, credit… for every imported photo. Make templates in the photo Info tab.</translation>
    </message>
    <message>
      <source>Điền tên tác giả đã dùng lần trước</source>
      <translation>Fill in the author used last time</translation>
    </message>
    <message>
      <source>Điền: </source>
      <translation>Fills: </translation>
    </message>
    <message>
      <source>Điều kiện sử dụng</source>
      <translation>Usage terms</translation>
    </message>
    <message>
      <source>Điểm giữa</source>
      <translation>Midpoint</translation>
    </message>
    <message>
      <source>Điểm trắng</source>
      <translation>Whites</translation>
    </message>
    <message>
      <source>Điểm đen</source>
      <translation>Blacks</translation>
    </message>
    <message>
      <source>Điểm ảnh gốc</source>
      <translation>Score of the unedited photo</translation>
    </message>
    <message>
      <source>Điện thoại liên hệ</source>
      <translation>Contact phone</translation>
    </message>
    <message>
      <source>Điện ảnh</source>
      <translation>Cinematic</translation>
    </message>
    <message>
      <source>Đo và chấm các ảnh như lọc ảnh tự động, mỗi ảnh một dòng.</source>
      <translation>Measures and judges photos as automatic culling does, one line per photo.</translation>
    </message>
    <message>
      <source>Đo ảnh, hỏi máy AI trong mạng nội bộ, in lời khuyên và có thể ghi ảnh đã chỉnh.</source>
      <translation>Measures a photo, asks the AI server on the local network, prints its advice and can write the edited photo.</translation>
    </message>
    <message>
      <source>Đánh cờ chọn  (P)</source>
      <translation>Flag as Pick  (P)</translation>
    </message>
    <message>
      <source>Đánh cờ loại  (X)</source>
      <translation>Flag as Reject  (X)</translation>
    </message>
    <message>
      <source>Đánh dấu mọi ảnh trên thẻ.</source>
      <translation>Mark every photo on the card.</translation>
    </message>
    <message>
      <source>Đánh dấu để chép nhóm “%@”; bỏ dấu để giữ nguyên nhóm này ở ảnh được dán.</source>
      <translation>Tick to copy the “%@” group; untick to keep that group as it is on the pasted photos.</translation>
    </message>
    <message>
      <source>Đánh dấu để dùng công thức này khi xuất. Bấm vào tên để sửa công thức.</source>
      <translation>Tick to use this recipe when exporting. Click the name to edit the recipe.</translation>
    </message>
    <message>
      <source>Đánh dấu để lưới chỉ hiện các ảnh nên xem lại (có dấu tam giác cam).</source>
      <translation>Tick to show only the photos worth a review (with the orange triangle) in the grid.</translation>
    </message>
    <message>
      <source>Đánh dấu để mẫu thêm các từ khóa này.</source>
      <translation>Tick for the template to add these keywords.</translation>
    </message>
    <message>
      <source>Đánh dấu để mẫu điền ô “%@”.</source>
      <translation>Tick for the template to fill “%@”.</translation>
    </message>
    <message>
      <source>Đánh dấu ảnh</source>
      <translation>Marking photos</translation>
    </message>
    <message>
      <source>Đây không phải là một tệp thường.</source>
      <translation>This is not a regular file.</translation>
    </message>
    <message>
      <source>Đã chép chỉnh sửa. Chọn các ảnh khác rồi bấm Dán (⇧⌘V).</source>
      <translation>Edits copied. Select other photos, then choose Paste (⇧⌘V).</translation>
    </message>
    <message>
      <source>Đã chỉnh</source>
      <translation>Edited</translation>
    </message>
    <message>
      <source>Đã chỉnh trước</source>
      <translation>Edited first</translation>
    </message>
    <message>
      <source>Đã chỉnh tự động. Bấm Ctrl+Z nếu muốn quay lại.</source>
      <translation>Adjusted automatically. Press Ctrl+Z to go back.</translation>
    </message>
    <message>
      <source>Đã chỉnh xong.</source>
      <translation>Editing finished.</translation>
    </message>
    <message>
      <source>Đã chỉnh · ảnh gốc giữ nguyên</source>
      <translation>Edited · original unchanged</translation>
    </message>
    <message>
      <source>Đã chọn</source>
      <translation>Picked</translation>
    </message>
    <message>
      <source>Đã chọn %lld/%lld</source>
      <translation>Marked %lld/%lld</translation>
    </message>
    <message>
      <source>Đã chọn (P). Bấm U để bỏ cờ.</source>
      <translation>Picked (P). Press U to unflag.</translation>
    </message>
    <message>
      <source>Đã chọn bản “%@”. </source>
      <translation>Chose “%@”. </translation>
    </message>
    <message>
      <source>Đã cài Quillframe %@</source>
      <translation>Quillframe %@ installed</translation>
    </message>
    <message>
      <source>Đã cài Quillframe %@. Bản mới được dùng từ lần mở ứng dụng tới.</source>
      <translation>Quillframe %@ installed. The new version is used the next time you open the app.</translation>
    </message>
    <message>
      <source>Đã có Quillframe %@.</source>
      <translation>Quillframe %@ is available.</translation>
    </message>
    <message>
      <source>Đã có khóa (dán khóa mới để thay)</source>
      <translation>A key is stored (paste a new one to replace it)</translation>
    </message>
    <message>
      <source>Đã dán chỉnh sửa cho %lld ảnh.</source>
      <translation type="vanished">Pasted edits to %lld photos.</translation>
    </message>
    <message numerus="yes">
      <source>Đã dán chỉnh sửa cho %n ảnh.</source>
      <translation>
        <numerusform>Pasted edits to %n photo.</numerusform>
        <numerusform>Pasted edits to %n photos.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã dừng %lld/%lld ảnh</source>
      <translation type="vanished">Stopped at %lld/%lld photos</translation>
    </message>
    <message numerus="yes">
      <source>Đã dừng %lld/%n ảnh</source>
      <translation>
        <numerusform>Stopped at %lld/%n photo</numerusform>
        <numerusform>Stopped at %lld/%n photos</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Đã dừng chia sẻ %n ảnh.</source>
      <translation>
        <numerusform>Stopped sharing %n photo.</numerusform>
        <numerusform>Stopped sharing %n photos.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã dừng theo yêu cầu.</source>
      <translation>Stopped as requested.</translation>
    </message>
    <message>
      <source>Đã dừng tải. Bấm Tải về để tải lại.</source>
      <translation>Download stopped. Click Download to download again.</translation>
    </message>
    <message>
      <source>Đã dừng xuất ảnh</source>
      <translation>Export stopped</translation>
    </message>
    <message>
      <source>Đã dừng xuất ảnh. Chưa lưu tệp nào.</source>
      <translation>Export stopped. No file was saved.</translation>
    </message>
    <message>
      <source>Đã dừng áp “%@”: %lld ảnh đã áp, %lld ảnh chưa áp.</source>
      <translation type="vanished">Stopped applying “%@”: %lld photos done, %lld not done.</translation>
    </message>
    <message numerus="yes">
      <source>Đã dừng áp “%@”: %n ảnh đã áp, %lld ảnh chưa áp.</source>
      <translation>
        <numerusform>Stopped applying “%@”: %n photo done, %lld not done.</numerusform>
        <numerusform>Stopped applying “%@”: %n photos done, %lld not done.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã dừng.</source>
      <translation>Stopped.</translation>
    </message>
    <message>
      <source>Đã dừng: bảng xem thử chưa được ghi.</source>
      <translation>Stopped: the proof sheet was not saved.</translation>
    </message>
    <message>
      <source>Đã dừng: chép %lld ảnh, bỏ qua %lld ảnh đã có.</source>
      <translation type="vanished">Stopped: copied %lld photos, skipped %lld already there.</translation>
    </message>
    <message numerus="yes">
      <source>Đã dừng: chép %n ảnh, bỏ qua %lld ảnh đã có.</source>
      <translation>
        <numerusform>Stopped: copied %n photo, skipped %lld already there.</numerusform>
        <numerusform>Stopped: copied %n photos, skipped %lld already there.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã dừng: đã khớp %lld/%lld ảnh theo ảnh mẫu.</source>
      <translation type="vanished">Stopped: %lld of %lld photos matched to the model photo.</translation>
    </message>
    <message numerus="yes">
      <source>Đã dừng: đã khớp %lld/%n ảnh theo ảnh mẫu.</source>
      <translation>
        <numerusform>Stopped: %lld of %n photo matched to the model photo.</numerusform>
        <numerusform>Stopped: %lld of %n photos matched to the model photo.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã gỡ preset “%@”. Ctrl+Z để hoàn tác.</source>
      <translation>Removed preset “%@”. Ctrl+Z to undo.</translation>
    </message>
    <message>
      <source>Đã huỷ cập nhật.</source>
      <translation>The update was cancelled.</translation>
    </message>
    <message>
      <source>Đã khớp %lld ảnh theo ảnh mẫu.</source>
      <translation type="vanished">Matched %lld photos to the model photo.</translation>
    </message>
    <message numerus="yes">
      <source>Đã khớp %n ảnh theo ảnh mẫu.</source>
      <translation>
        <numerusform>Matched %n photo to the model photo.</numerusform>
        <numerusform>Matched %n photos to the model photo.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã kiểm tra %lld bản chép (%@) · </source>
      <translation>Checked %lld copies (%@) · </translation>
    </message>
    <message>
      <source>Đã lưu dự án “</source>
      <translation>Saved the project “</translation>
    </message>
    <message>
      <source>Đã lưu khóa vào kho khóa của máy.</source>
      <translation>The key was saved in the computer's keyring.</translation>
    </message>
    <message>
      <source>Đã lưu preset “%@”</source>
      <translation>Saved preset “%@”</translation>
    </message>
    <message>
      <source>Đã lưu preset “%@”.</source>
      <translation>Saved preset “%@”.</translation>
    </message>
    <message>
      <source>Đã lưu “%@”.</source>
      <translation>Saved “%@”.</translation>
    </message>
    <message>
      <source>Đã nhận %lld ảnh. Ảnh mới nhất: %@</source>
      <translation type="vanished">Received %lld photos. Newest: %@</translation>
    </message>
    <message numerus="yes">
      <source>Đã nhận %n ảnh. Ảnh mới nhất: %@</source>
      <translation>
        <numerusform>Received %n photo. Newest: %@</numerusform>
        <numerusform>Received %n photos. Newest: %@</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã nhập</source>
      <translation>Imported</translation>
    </message>
    <message>
      <source>Đã nắn %+.1f°. Bấm ⌘Z nếu muốn quay lại.</source>
      <translation>Straightened by %+.1f°. Press ⌘Z to undo.</translation>
    </message>
    <message>
      <source>Đã nối %@. Chụp trên máy, ảnh sẽ tự về đây.</source>
      <translation>Connected to %@. Shoot on the camera and the photos will come here by themselves.</translation>
    </message>
    <message>
      <source>Đã thêm %lld preset.</source>
      <translation>Added %lld presets.</translation>
    </message>
    <message>
      <source>Đã thêm preset “%@”.</source>
      <translation>Added preset “%@”.</translation>
    </message>
    <message>
      <source>Đã thấy %@, đang kết nối…</source>
      <translation>Found %@, connecting…</translation>
    </message>
    <message>
      <source>Đã tải về</source>
      <translation>Downloaded</translation>
    </message>
    <message>
      <source>Đã tắt</source>
      <translation>Switched off</translation>
    </message>
    <message>
      <source>Đã xóa khóa khỏi kho khóa của máy.</source>
      <translation>The key was removed from the computer's keyring.</translation>
    </message>
    <message>
      <source>Đã xóa khóa.</source>
      <translation>The key was deleted.</translation>
    </message>
    <message>
      <source>Đã áp </source>
      <translation>Applied </translation>
    </message>
    <message>
      <source>Đã áp bản “%@” cho %lld ảnh.</source>
      <translation type="vanished">Applied snapshot “%@” to %lld photos.</translation>
    </message>
    <message numerus="yes">
      <source>Đã áp bản “%@” cho %n ảnh.</source>
      <translation>
        <numerusform>Applied snapshot “%@” to %n photo.</numerusform>
        <numerusform>Applied snapshot “%@” to %n photos.</numerusform>
      </translation>
    </message>
    <message>
      <source>Đã áp dụng gợi ý của AI. Bấm Ctrl+Z nếu muốn quay lại.</source>
      <translation>Applied the AI suggestion. Press Ctrl+Z to go back.</translation>
    </message>
    <message>
      <source>Đã áp “%@” cho %lld ảnh.</source>
      <translation type="vanished">Applied “%@” to %lld photos.</translation>
    </message>
    <message>
      <source>Đã áp “%@” cho %lld ảnh: %lld ảnh dùng chung preset, </source>
      <translation type="vanished">Applied “%@” to %lld photos: %lld photos share the preset, </translation>
    </message>
    <message numerus="yes">
      <source>Đã áp “%@” cho %n ảnh.</source>
      <translation>
        <numerusform>Applied “%@” to %n photo.</numerusform>
        <numerusform>Applied “%@” to %n photos.</numerusform>
      </translation>
    </message>
    <message numerus="yes">
      <source>Đã áp “%@” cho %n ảnh: </source>
      <translation>
        <numerusform>Applied “%@” to %n photo: </numerusform>
        <numerusform>Applied “%@” to %n photos: </numerusform>
      </translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác.</source>
      <translation>Moved %lld files to the Trash.</translation>
    </message>
    <message>
      <source>Đã đưa %lld tệp vào Thùng rác; %lld tệp không chuyển được: </source>
      <translation>Moved %lld files to the Trash; %lld files could not be moved: </translation>
    </message>
    <message>
      <source>Đã đẩy thẻ “</source>
      <translation>The card “</translation>
    </message>
    <message>
      <source>Đã đặt quang sai màu và khử viền theo ảnh.</source>
      <translation>Chromatic aberration and fringe removal set from the photo.</translation>
    </message>
    <message>
      <source>Đã đặt theo độ phai, ám màu, hạt và bụi của ảnh.</source>
      <translation>Set from the photo’s fading, colour cast, grain and dust.</translation>
    </message>
    <message>
      <source>Đã đến số bước tối đa.</source>
      <translation>Reached the maximum number of steps.</translation>
    </message>
    <message>
      <source>Đèn flash</source>
      <translation>Flash</translation>
    </message>
    <message>
      <source>Đèn huỳnh quang</source>
      <translation>Fluorescent</translation>
    </message>
    <message>
      <source>Đèn sợi đốt</source>
      <translation>Incandescent</translation>
    </message>
    <message>
      <source>Đóng</source>
      <translation>Close</translation>
    </message>
    <message>
      <source>Đóng báo cáo.</source>
      <translation>Close the report.</translation>
    </message>
    <message>
      <source>Đóng các nhóm khác</source>
      <translation>Close other groups</translation>
    </message>
    <message>
      <source>Đóng cửa sổ nhập ảnh.</source>
      <translation>Close the import window.</translation>
    </message>
    <message>
      <source>Đóng dấu logo hoặc chữ</source>
      <translation>Stamp a logo or text</translation>
    </message>
    <message>
      <source>Đóng dự án</source>
      <translation>Close Project</translation>
    </message>
    <message>
      <source>Đóng dự án (⌘W)</source>
      <translation>Close project (⌘W)</translation>
    </message>
    <message>
      <source>Đóng mà không chép ảnh nào.</source>
      <translation>Close without copying any photo.</translation>
    </message>
    <message>
      <source>Đóng mà không lưu mẫu.</source>
      <translation>Close without saving the template.</translation>
    </message>
    <message>
      <source>Đóng mà không đổi thông tin ảnh.</source>
      <translation>Close without changing the photos’ metadata.</translation>
    </message>
    <message>
      <source>Đóng mà không đổi tên nhãn.</source>
      <translation>Close without renaming the labels.</translation>
    </message>
    <message>
      <source>Đúng màu, sáng vừa, giữ cảm giác thật</source>
      <translation>True colours, balanced brightness, a natural feel</translation>
    </message>
    <message>
      <source>Đưa %lld ảnh bị loại vào Thùng rác?</source>
      <translation type="vanished">Move %lld rejected photos to the Trash?</translation>
    </message>
    <message numerus="yes">
      <source>Đưa %n ảnh bị loại vào Thùng rác?</source>
      <translation>
        <numerusform>Move %n rejected photo to the Trash?</numerusform>
        <numerusform>Move %n rejected photos to the Trash?</numerusform>
      </translation>
    </message>
    <message>
      <source>Đưa chủ thể về vị trí, cỡ ban đầu và bỏ lật ngang.</source>
      <translation>Bring the subject back to its first position and size and undo the flip.</translation>
    </message>
    <message>
      <source>Đưa lại nét vừa bỏ, từng nét một (⇧⌘Z cũng được).</source>
      <translation>Bring back the stroke just removed, one at a time (⇧⌘Z works too).</translation>
    </message>
    <message>
      <source>Đưa vào Thùng rác</source>
      <translation>Move to Trash</translation>
    </message>
    <message>
      <source>Đưa ảnh bị loại vào Thùng rác…</source>
      <translation>Move Rejected Photos to the Trash…</translation>
    </message>
    <message>
      <source>Đường chéo</source>
      <translation>Diagonals</translation>
    </message>
    <message>
      <source>Đường cong</source>
      <translation>Tone curve</translation>
    </message>
    <message>
      <source>Đường giữa</source>
      <translation>Centre lines</translation>
    </message>
    <message>
      <source>Được ghi vào ảnh khi xuất (IPTC), đi theo ảnh lên Facebook, trang web, kho lưu trữ. Điền cho nhiều ảnh một lúc: chọn ảnh trong Thư viện rồi vào Thư viện → Thông tin ảnh cho các ảnh đang chọn (⌥⌘I).</source>
      <translation>Written into the photo on export (IPTC), so it travels with the photo to Facebook, websites and archives. To fill many photos at once, select them in the Library, then choose Library → Metadata for Selected Photos (⌥⌘I).</translation>
    </message>
    <message>
      <source>Đảo ngược thứ tự</source>
      <translation>Reverse Order</translation>
    </message>
    <message>
      <source>Đảo ngược: chỉnh phần ảnh nằm ngoài vùng chọn thay vì bên trong.</source>
      <translation>Inverted: adjust the part of the photo outside the selection instead of inside it.</translation>
    </message>
    <message>
      <source>Đảo vùng chọn</source>
      <translation>Invert selection</translation>
    </message>
    <message>
      <source>Đẩy thẻ nhớ ra khi chép xong và không có lỗi</source>
      <translation>Eject the card when copying ends without errors</translation>
    </message>
    <message>
      <source>Đặt lại</source>
      <translation>Reset</translation>
    </message>
    <message>
      <source>Đặt lại mọi chỉnh sửa</source>
      <translation>Reset all edits</translation>
    </message>
    <message>
      <source>Đặt lại tên ảnh theo mẫu</source>
      <translation>Rename photos by template</translation>
    </message>
    <message>
      <source>Đặt mức trắng nhất của ảnh: kéo phải cho trắng sáng hơn, kéo trái để giữ chi tiết.</source>
      <translation>Sets the brightest level: drag right for brighter whites, left to keep detail.</translation>
    </message>
    <message>
      <source>Đặt mức đen nhất của ảnh: kéo trái cho đen sâu hơn, kéo phải cho đen nhạt đi.</source>
      <translation>Sets the darkest level: drag left for deeper blacks, right for lighter ones.</translation>
    </message>
    <message>
      <source>Đặt tên cho nhãn màu…</source>
      <translation>Name the Colour Labels…</translation>
    </message>
    <message>
      <source>Đặt ý nghĩa chung cho cả nhóm, ví dụ Đỏ = Gửi in ấn, Xanh lá = Đăng trang web. Tên được lưu trên máy này.</source>
      <translation>Give the labels a meaning the whole team shares, for example Red = Send to print, Green = Post on the website. The names are kept on this computer.</translation>
    </message>
    <message>
      <source>Đều màu da</source>
      <translation>Even skin tone</translation>
    </message>
    <message>
      <source>Để AI bỏ vật dính theo người</source>
      <translation>Let the AI drop the things attached to the person</translation>
    </message>
    <message>
      <source>Để sau</source>
      <translation>Later</translation>
    </message>
    <message>
      <source>Để trợ lý AI chỉnh một ảnh theo lời dặn và ghi ra JPEG nhỏ.</source>
      <translation>Lets the AI assistant edit a photo by an instruction and writes a small JPEG.</translation>
    </message>
    <message>
      <source>Địa chỉ</source>
      <translation>Address</translation>
    </message>
    <message>
      <source>Định dạng</source>
      <translation>Format</translation>
    </message>
    <message>
      <source>Đọc bảng phân tích và xem ảnh</source>
      <translation>Read the analysis and look at the photo</translation>
    </message>
    <message>
      <source>Đọc bảng phân tích ảnh</source>
      <translation>Read the photo analysis</translation>
    </message>
    <message>
      <source>Đọc lại thư mục (khi vừa chép thêm ảnh vào)</source>
      <translation>Read the folder again (after copying more photos into it)</translation>
    </message>
    <message>
      <source>Đọc lại thẻ nhớ.</source>
      <translation>Read the card again.</translation>
    </message>
    <message>
      <source>Đỏ</source>
      <translation>Red</translation>
    </message>
    <message>
      <source>Đỏ / lục lam</source>
      <translation>Red / cyan</translation>
    </message>
    <message>
      <source>Đỏ tía</source>
      <translation>Magenta</translation>
    </message>
    <message>
      <source>Đỏ – Thánh Thần, tử đạo, Lễ Lá</source>
      <translation>Red – Holy Spirit, martyrs, Palm Sunday</translation>
    </message>
    <message>
      <source>Đồng bộ màu và độ sáng các ảnh chụp cùng lúc</source>
      <translation>Match colour and brightness of photos shot together</translation>
    </message>
    <message>
      <source>Đổi khung dọc ↔ ngang</source>
      <translation>Swap portrait ↔ landscape frame</translation>
    </message>
    <message>
      <source>Đổi màu môi</source>
      <translation>Lip colour</translation>
    </message>
    <message>
      <source>Đổi màu môi sang màu chọn ở thanh Màu; giữ độ bóng.</source>
      <translation>Changes the lips to the colour chosen on the Colour slider; keeps their gloss.</translation>
    </message>
    <message>
      <source>Đổi màu mắt</source>
      <translation>Iris colour</translation>
    </message>
    <message>
      <source>Đổi màu tròng mắt, giữ nguyên vân và đốm sáng.</source>
      <translation>Changes the colour of the irises, keeping their texture and highlights.</translation>
    </message>
    <message>
      <source>Đổi màu tóc</source>
      <translation>Hair colour</translation>
    </message>
    <message>
      <source>Đổi tên nhóm “%@”</source>
      <translation>Rename group “%@”</translation>
    </message>
    <message>
      <source>Đổi tên nhóm…</source>
      <translation>Rename group…</translation>
    </message>
    <message>
      <source>Đổi tên…</source>
      <translation>Rename…</translation>
    </message>
    <message>
      <source>Đổi ảnh lấy mắt…</source>
      <translation>Change donor photo…</translation>
    </message>
    <message>
      <source>Đổi…</source>
      <translation>Change…</translation>
    </message>
    <message>
      <source>Độ bão hòa</source>
      <translation>Saturation</translation>
    </message>
    <message>
      <source>Độ chồng lên nhau của vùng tối, trung tính và vùng sáng khi phủ màu.</source>
      <translation>How much the shadow, midtone and highlight tints overlap.</translation>
    </message>
    <message>
      <source>Độ hòa mắt</source>
      <translation>Eye blend</translation>
    </message>
    <message>
      <source>Độ lan</source>
      <translation>Tolerance</translation>
    </message>
    <message>
      <source>Độ lan của vùng chọn sang các màu gần giống.</source>
      <translation type="vanished">How far the selection spreads to similar colours.</translation>
    </message>
    <message>
      <source>Độ mềm cọ</source>
      <translation>Brush softness</translation>
    </message>
    <message>
      <source>Độ mềm của mép vùng được thay hoặc đổi màu.</source>
      <translation>Softness of the edge of the replaced or recoloured area.</translation>
    </message>
    <message>
      <source>Độ mềm viền</source>
      <translation>Edge softness</translation>
    </message>
    <message>
      <source>Độ mờ nền</source>
      <translation>Backdrop blur</translation>
    </message>
    <message>
      <source>Độ nghiêng</source>
      <translation>Tilt</translation>
    </message>
    <message>
      <source>Độ nét</source>
      <translation>Sharpness</translation>
    </message>
    <message>
      <source>Độ rõ nét</source>
      <translation>Clarity</translation>
    </message>
    <message>
      <source>Độ rực +%lld</source>
      <translation>Vibrance +%lld</translation>
    </message>
    <message>
      <source>Độ rực màu</source>
      <translation>Vibrance</translation>
    </message>
    <message>
      <source>Độ sáng</source>
      <translation>Luminance</translation>
    </message>
    <message>
      <source>Độ sáng chung</source>
      <translation>Overall brightness</translation>
    </message>
    <message>
      <source>Độ sáng chung ổn.</source>
      <translation>Overall brightness is fine.</translation>
    </message>
    <message>
      <source>Độ sáng của vùng này</source>
      <translation>Brightness of this range</translation>
    </message>
    <message>
      <source>Độ tươi da</source>
      <translation>Skin vibrance</translation>
    </message>
    <message>
      <source>Độ tươi màu</source>
      <translation>Vibrance</translation>
    </message>
    <message>
      <source>Độ tươi môi</source>
      <translation>Lip vibrance</translation>
    </message>
    <message>
      <source>Độ tương phản</source>
      <translation>Contrast</translation>
    </message>
    <message>
      <source>Độ đậm</source>
      <translation>Opacity</translation>
    </message>
    <message>
      <source>Đời máy ảnh</source>
      <translation>Camera model</translation>
    </message>
    <message>
      <source>đa vùng</source>
      <translation>multi-zone</translation>
    </message>
    <message>
      <source>đen</source>
      <translation>black</translation>
    </message>
    <message>
      <source>điểm</source>
      <translation>spot</translation>
    </message>
    <message>
      <source>điểm cọ</source>
      <translation>brush points</translation>
    </message>
    <message>
      <source>điểm sửa vết</source>
      <translation>heal spots</translation>
    </message>
    <message>
      <source>điểm trong một nét cọ</source>
      <translation>points in one brush stroke</translation>
    </message>
    <message>
      <source>đo sáng </source>
      <translation>metering </translation>
    </message>
    <message>
      <source>đã có một thư mục trùng tên</source>
      <translation>a folder of that name is already there</translation>
    </message>
    <message>
      <source>đã có một tệp trùng tên</source>
      <translation>a file of that name is already there</translation>
    </message>
    <message>
      <source>đã dừng</source>
      <translation>stopped</translation>
    </message>
    <message>
      <source>đã hết hạn mức dung lượng trên ổ đĩa</source>
      <translation>the disk quota is used up</translation>
    </message>
    <message>
      <source>đóng dấu</source>
      <translation>stamped</translation>
    </message>
    <message>
      <source>đường cong dạng thanh trượt (parametric)</source>
      <translation>parametric tone curve</translation>
    </message>
    <message>
      <source>đường dẫn đi qua một liên kết tượng trưng</source>
      <translation>the path goes through a symbolic link</translation>
    </message>
    <message>
      <source>đường dẫn đi qua một tệp, không phải thư mục</source>
      <translation>the path goes through a file, not a folder</translation>
    </message>
    <message>
      <source>đều màu da</source>
      <translation>even skin tone</translation>
    </message>
    <message>
      <source>địa chỉ không hợp lệ</source>
      <translation>the address is not valid</translation>
    </message>
    <message>
      <source>địa chỉ không được phép (chỉ dùng http hoặc https)</source>
      <translation>the address is not allowed (only http or https)</translation>
    </message>
    <message>
      <source>định dạng ảnh chưa được hỗ trợ</source>
      <translation>this photo format is not supported yet</translation>
    </message>
    <message>
      <source>đỏ</source>
      <translation>red</translation>
    </message>
    <message>
      <source>đồng bộ với %lld ảnh cùng lúc</source>
      <translation type="vanished">matched with %lld photos taken at the same time</translation>
    </message>
    <message numerus="yes">
      <source>đồng bộ với %n ảnh cùng lúc</source>
      <translation>
        <numerusform>matched with %n photo taken at the same time</numerusform>
        <numerusform>matched with %n photos taken at the same time</numerusform>
      </translation>
    </message>
    <message>
      <source>đủ sáng hơn hẳn</source>
      <translation>much better lit</translation>
    </message>
    <message>
      <source>Ước tính khoảng %lld phút</source>
      <translation>About %lld minutes</translation>
    </message>
    <message>
      <source>ưu tiên khẩu (Av)</source>
      <translation>aperture priority (Av)</translation>
    </message>
    <message>
      <source>ưu tiên tốc (Tv)</source>
      <translation>shutter priority (Tv)</translation>
    </message>
    <message>
      <source>ẢNH GỐC</source>
      <translation>ORIGINAL</translation>
    </message>
    <message>
      <source>Ảnh</source>
      <translation>Photo</translation>
    </message>
    <message>
      <source>Ảnh %@ so với trắng chuẩn.</source>
      <translation>The photo is %@ compared with neutral white.</translation>
    </message>
    <message>
      <source>Ảnh JPEG/TIFF không mang hồ sơ ống kính: sửa tay bên dưới.</source>
      <translation>JPEG/TIFF photos carry no lens profile: correct by hand below.</translation>
    </message>
    <message>
      <source>Ảnh chuẩn (nhóm đông nhất trong loạt): </source>
      <translation>Base shot (the largest group of the batch): </translation>
    </message>
    <message>
      <source>Ảnh chuẩn (ảnh mẫu của preset): </source>
      <translation>Base shot (the preset's sample photo): </translation>
    </message>
    <message>
      <source>Ảnh còn tối so với mức đẹp.</source>
      <translation>The photo is still darker than ideal.</translation>
    </message>
    <message>
      <source>Ảnh có lỗi</source>
      <translation>Photos with faults</translation>
    </message>
    <message>
      <source>Ảnh có người này: %lld ảnh (gần giống nhất trước)</source>
      <translation type="vanished">Photos of this person: %lld (closest first)</translation>
    </message>
    <message numerus="yes">
      <source>Ảnh có người này: %n ảnh (gần giống nhất trước)</source>
      <translation>
        <numerusform>Photos of this person: %n (closest first)</numerusform>
        <numerusform>Photos of this person: %n (closest first)</numerusform>
      </translation>
    </message>
    <message>
      <source>Ảnh gốc</source>
      <translation>Original</translation>
    </message>
    <message>
      <source>Ảnh gốc không bị thay đổi. Thông tin máy ảnh (EXIF) được giữ lại.</source>
      <translation>The original is not changed. Camera information (EXIF) is kept.</translation>
    </message>
    <message>
      <source>Ảnh gốc và ảnh đã sửa đặt cạnh nhau (⇧Y). Bấm đúp để phóng to cả hai cùng chỗ, ở độ nét gốc.</source>
      <translation>Original and edited photo side by side (⇧Y). Double-click to zoom both at the same spot, at full resolution.</translation>
    </message>
    <message>
      <source>Ảnh hơi dư sáng.</source>
      <translation>The photo is slightly overexposed.</translation>
    </message>
    <message>
      <source>Ảnh hơi mềm, có thể do rung tay hoặc lấy nét trượt.</source>
      <translation>The photo is slightly soft, maybe from camera shake or missed focus.</translation>
    </message>
    <message>
      <source>Ảnh hơi nhạt, thiếu chiều sâu.</source>
      <translation>The photo is a little flat and lacks depth.</translation>
    </message>
    <message>
      <source>Ảnh khác</source>
      <translation>Another photo</translation>
    </message>
    <message>
      <source>Ảnh không có thông tin máy ảnh.</source>
      <translation>The photo has no camera details.</translation>
    </message>
    <message>
      <source>Ảnh màu</source>
      <translation>Colour</translation>
    </message>
    <message>
      <source>Ảnh mới về</source>
      <translation>New photos</translation>
    </message>
    <message>
      <source>Ảnh nghiêng khoảng %@.</source>
      <translation>The photo is tilted about %@.</translation>
    </message>
    <message>
      <source>Ảnh này chưa có thông tin nào. Hãy điền trước rồi lưu thành mẫu.</source>
      <translation>This photo has no metadata yet. Fill some in first, then save it as a template.</translation>
    </message>
    <message>
      <source>Ảnh này đã nhập trước đây. Bấm để đánh dấu nếu vẫn muốn chép lại.</source>
      <translation>This photo was imported before. Click to mark it if you still want to copy it again.</translation>
    </message>
    <message>
      <source>Ảnh nét.</source>
      <translation>The photo is sharp.</translation>
    </message>
    <message>
      <source>Ảnh thu nhỏ và bảng phân tích được gửi tới Anthropic qua Internet.</source>
      <translation>The thumbnail and the analysis table are sent to Anthropic over the Internet.</translation>
    </message>
    <message>
      <source>Ảnh thẳng.</source>
      <translation>The photo is level.</translation>
    </message>
    <message>
      <source>Ảnh trên thẻ không bị xóa hay sửa. Ảnh đã có sẵn ở nơi lưu (cùng tên, cùng dung lượng) được bỏ qua.</source>
      <translation>Photos on the card are never deleted or changed. Photos already in the store (same name, same size) are skipped.</translation>
    </message>
    <message>
      <source>Ảnh trước / ảnh sau</source>
      <translation>Previous / next photo</translation>
    </message>
    <message>
      <source>Ảnh tốt, chỉ cần chọn phong cách.</source>
      <translation>A good photo; just pick a style.</translation>
    </message>
    <message>
      <source>Ảnh đen trắng bị ố: chọn Đen trắng để về xám trung tính, hoặc Nâu sepia để giữ tông nâu cổ điển nhưng sạch. Ảnh màu: giữ màu.</source>
      <translation>A stained black-and-white photo: choose Black &amp; white for neutral grey, or Sepia to keep a clean classic brown. A colour photo: keep the colour.</translation>
    </message>
    <message>
      <source>Ảnh đã thẳng.</source>
      <translation>The photo is already straight.</translation>
    </message>
    <message>
      <source>Ảnh đạt</source>
      <translation>Passed photos</translation>
    </message>
    <message>
      <source>ảnh nhóm</source>
      <translation>group photo</translation>
    </message>
    <message>
      <source>ảnh quá lớn</source>
      <translation>the photo is too large</translation>
    </message>
    <message>
      <source>Ấm áp</source>
      <translation>Warm</translation>
    </message>
    <message>
      <source>Ấm áp hơn</source>
      <translation>Warmer</translation>
    </message>
    <message>
      <source>Ấm/lạnh da</source>
      <translation>Skin warmth</translation>
    </message>
    <message>
      <source>ấm hơn</source>
      <translation>warmer</translation>
    </message>
    <message>
      <source>ấm hơn %lld</source>
      <translation>warmer by %lld</translation>
    </message>
    <message>
      <source>ấm hơn để khớp màu trắng</source>
      <translation>warmer to match the white</translation>
    </message>
    <message>
      <source>Ẩn JPG trùng RAW</source>
      <translation>Hide JPG of RAW pairs</translation>
    </message>
    <message>
      <source>Ẩn cột chỉnh sửa  (Tab)</source>
      <translation>Hide Editing Column  (Tab)</translation>
    </message>
    <message>
      <source>Ẩn danh sách ảnh</source>
      <translation>Hide photo list</translation>
    </message>
    <message>
      <source>Ẩn khung thư mục</source>
      <translation>Hide Folder Pane</translation>
    </message>
    <message>
      <source>Ẩn khung thư mục (⌃⌘S)</source>
      <translation>Hide the folder pane (⌃⌘S)</translation>
    </message>
    <message>
      <source>Ẩn vùng cháy sáng  (J)</source>
      <translation>Hide Clipping  (J)</translation>
    </message>
    <message>
      <source>Ẩn/hiện cột chỉnh sửa</source>
      <translation>Hide/show the editing column</translation>
    </message>
    <message>
      <source>Ẩn/hiện khung thư mục</source>
      <translation>Hide/show the folder pane</translation>
    </message>
    <message>
      <source>Ẩn/hiện mọi khung (chỉ còn ảnh)</source>
      <translation>Hide/show every pane (photo only)</translation>
    </message>
    <message>
      <source>Ống kính</source>
      <translation>Lens</translation>
    </message>
    <message>
      <source>ổ đĩa báo lỗi đọc ghi</source>
      <translation>the disk reported a read/write error</translation>
    </message>
    <message>
      <source>ổ đĩa chỉ cho đọc</source>
      <translation>the disk is read-only</translation>
    </message>
    <message>
      <source>ổ đĩa đã đầy</source>
      <translation>the disk is full</translation>
    </message>
    <message>
      <source>“%@” dẫn tới dự án “%@” đang mở trong một thẻ khác, nên không ghi đè lên dự án đó.</source>
      <translation>“%@” leads to the project “%@”, which is open in another tab, so it was not written over.</translation>
    </message>
    <message>
      <source>“%@” giờ dẫn tới một tệp khác với tệp dự án mà thẻ này đã mở, nên không ghi đè lên tệp đó.</source>
      <translation>“%@” now leads to another file than the project file this tab opened, so it was not written over.</translation>
    </message>
    <message>
      <source>“%@”: %lld ảnh khác nhiều so với cả loạt, nên xem lại</source>
      <translation type="vanished">“%@”: %lld photos differ a lot from the rest of the batch and are worth a review</translation>
    </message>
    <message numerus="yes">
      <source>“%@”: %n ảnh khác nhiều so với cả loạt, nên xem lại</source>
      <translation>
        <numerusform>“%@”: %n photo differs a lot from the rest of the batch and is worth a review</numerusform>
        <numerusform>“%@”: %n photos differ a lot from the rest of the batch and are worth a review</numerusform>
      </translation>
    </message>
    <message>
      <source>” ra, có thể rút thẻ.</source>
      <translation>” was ejected and can be removed.</translation>
    </message>
    <message>
      <source>” trước khi thoát?</source>
      <translation>” before quitting?</translation>
    </message>
    <message>
      <source>” trước khi đóng?</source>
      <translation>” before closing?</translation>
    </message>
    <message>
      <source>”.</source>
      <translation>”.</translation>
    </message>
    <message>
      <source>‹ Trước</source>
      <translation>‹ Previous</translation>
    </message>
    <message>
      <source>‹ Tất cả ảnh</source>
      <translation>‹ All photos</translation>
    </message>
    <message>
      <source>✓ không </source>
      <translation>✓ no </translation>
    </message>
  </context>
</TS>
